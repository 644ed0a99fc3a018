/*
 * Holds the one table that describes the kinds of finding, and the lookups into it. makeKinds
 * writes the entries and takes the grammar's limits from their constants, so the help follows a
 * changed limit. kinds builds the table on its first call and keeps it; allKinds and kindInfo hand
 * out views of that storage without copying. A problem of a UTF-8 source gets to its entry in two
 * steps: kindOf gives its kind, and kindInfo finds the severity, tag and help for it.
 */
#include "tools/checks/finding.h"

#include <vector>

#include "grammar/grammar_limits.h"
#include "grammar/markers.h"
#include "tools/analysis/name_suggestion.h"
#include "tools/checks/import_limits.h"
#include "tools/text/display_text.h"

namespace {

// Entries are filled by position: kind, severity, tag, help, then ofSource and ofImport, which
// stay false when left out. A lone true at the end therefore marks a problem of the source, and an
// import kind has to write false, true. Severity::Error goes to the kinds after which no file is
// converted or loaded, or every phrase is empty; the others are warnings. Returning the braced
// list copies each entry with its help text into the vector, a cost that kinds pays once.
std::vector<KindInfo> makeKinds() {
  // The limits and the start symbol as the texts name them.
  const std::string NAME_BYTES = std::to_string(NAME_LEN);
  // One less than LINE_SIZE, while NAME_LEN is used as it is. If LINE_SIZE were 100, the texts
  // would say that a line longer than 99 bytes is read in pieces of at most 99. Both long-line and
  // import-long-line quote this string, so they agree on the limit.
  const std::string LINE_BYTES = std::to_string(LINE_SIZE - 1);
  // The number of rules that still fit: the rule-limit text speaks of a grammar that already has
  // this many, so the next new name is the first to make no rule.
  const std::string RULES = std::to_string(MAX_RULES);
  // Counted for one rule, not for the whole grammar.
  const std::string ITEMS = std::to_string(MAX_ITEMS);
  // Quoted by never-finishes and deep-nesting. The chance of one in a million beside it in the
  // deep-nesting text is part of the literal, not taken from a constant, so it has to be edited by
  // hand if the check's threshold changes.
  const std::string LEVELS = std::to_string(MAX_NESTING);
  // Never-finishes names this bound beside the nesting one because either can end a phrase. A rule
  // that names itself once goes one level deeper with each expansion, but one that names itself
  // twice doubles its calls at each level: ten doublings already ask for 1024.
  const std::string EXPANSIONS = std::to_string(MAX_EXPANSIONS);
  // Shown as bytes because names are matched byte for byte; the spelling bun in the text is only
  // for reading.
  const std::string START = hexBytes(START_SYMBOL);
  // A std::string, so that + can join it to the literals around it. Adjacent literals merge before
  // any + is applied, and a + between two bare literals would not compile, so each + in the table
  // needs a std::string on one side. Merging adds no blank either: a literal that goes on in the
  // next one must bring its own.
  const std::string HEADER(HEADER_TEXT);
  // The texts as written, one sentence a line where it fits.
  // clang-format off
  return {
    {FindingKind::Unencodable, Severity::Error, "unencodable",
     "A character that Shift-JIS (code page 932) cannot hold, such as an emoji "
     "or an accented letter: the program could not show it. The finding names it "
     "by its code point; write another in its place.", true},
    {FindingKind::InvalidUtf8, Severity::Error, "invalid-utf8",
     "Bytes that are not UTF-8 in a file read as UTF-8 (by the rule above, or "
     "--encoding utf8), told once, at the first of them, with how many more there "
     "are.", true},
    {FindingKind::Header, Severity::Error, "header",
     "The first line must be exactly \"" + HEADER + "\" and a line "
     "end. The finding says what is wrong: missing (an empty file), a trailing "
     "blank, no line end (the header is the whole file) or other text. The "
     "program refuses such a file."},
    {FindingKind::NoStart, Severity::Error, "no-start",
     "There is no rule for the start symbol (the name bun, bytes " + START + "), or "
     "it has no alternatives: every phrase on the screen would be empty."},
    {FindingKind::Undefined, Severity::Warning, "undefined",
     "A piece of an expansion names no rule, so it adds nothing. Names are "
     "matched byte for byte: blanks around a name are part of it. When a rule's "
     "name is near (a few characters added, dropped or changed: one for names of "
     "up to four characters, two up to eight, and so on, but never as many as the "
     "shorter name has), the closest one is suggested (for the first " +
         std::to_string(NameSuggestion::MAX_SEARCHES) + " different names)."},
    {FindingKind::LongName, Severity::Warning, "long-name",
     "A piece of an expansion is longer than " + NAME_BYTES + " bytes. Rule names are cut to " + NAME_BYTES +
         " bytes, so such a piece never names a rule."},
    {FindingKind::EmptyPiece, Severity::Warning, "empty-piece",
     "Two join markers in a row, a join marker at either end, or a bare "
     "expansion marker leave an empty piece, which names the rule with the empty "
     "name; there is none, so it adds nothing."},
    {FindingKind::SplitJoin, Severity::Warning, "split-join",
     "The join marker is found by a byte-wise search for 0x81 0x7B, which also "
     "matches the second byte of a double-byte character followed by the "
     "ASCII '{' (for example the full-width a and '{'). The piece is cut there, "
     "where no join marker was meant."},
    {FindingKind::LookalikeMarker, Severity::Warning, "lookalike-marker",
     "A marker is written in a half-width or look-alike form: an alternative "
     "that begins with '=' (or a similar sign) but names rules, or a piece joined "
     "with '+' (or a similar sign) instead of the full-width join marker. Only "
     "the full-width markers count."},
    {FindingKind::Unreachable, Severity::Warning, "unreachable",
     "No expansion that the start symbol can reach names this rule, so it never "
     "shows."},
    {FindingKind::NoAlternatives, Severity::Warning, "no-alternatives",
     "A rule that can be reached has no alternatives: every piece that names it "
     "adds nothing."},
    {FindingKind::NeverFinishes, Severity::Warning, "never-finishes",
     "A set of rules in which every alternative of each rule names a rule of the "
     "set again, so that none of them can ever finish: their phrases only stop at "
     "the generator's bounds (" + LEVELS + " nested levels, " + EXPANSIONS +
         " expansions) and are cut there. Reported once, at the first rule of the "
         "set, naming its rules; give one of them an alternative that finishes."},
    {FindingKind::NeedsNeverFinishing, Severity::Warning, "needs-never-finishing",
     "Every alternative of the rule needs a rule that never finishes, so it never "
     "finishes either. The finding names the set of rules that is the cause, and "
     "the line where it is reported; fixing that set fixes this rule."},
    {FindingKind::DeepNesting, Severity::Warning, "deep-nesting",
     "Expansion nests past the generator's bound of " + LEVELS + " levels in at least one "
     "phrase in a million (a chance computed from the rules, not from samples), "
     "and the deeper pieces are then left out. The finding names the rule that "
     "a chain of rules without a cycle reaches past the bound, or a rule of the "
     "cycle that nests so deep (of the deepest one when the bound is only "
     "reached through several cycles in a row). When each expansion of the cycle "
     "leads on average to one more or more (its growth factor, computed from the "
     "rules, is 1 or more), the expected size of a phrase is unbounded, and the "
     "finding says so."},
    {FindingKind::LongLine, Severity::Warning, "long-line",
     "A line is longer than " + LINE_BYTES + " bytes. The loader reads it in pieces of at most " + LINE_BYTES +
         " bytes, and each piece counts as a line of its own. The finding names the column (in characters) "
         "where the first cut falls, and a character that a cut splits in two, its bytes then on two lines."},
    {FindingKind::NameCut, Severity::Warning, "name-cut",
     "A rule name is longer than " + NAME_BYTES + " bytes: only its first " + NAME_BYTES +
         " bytes name the rule, and an expansion that spells the whole name never reaches it."},
    {FindingKind::NameMerge, Severity::Warning, "name-merge",
     "Two rule headers with different names became one rule, because the names "
     "agree in their first " + NAME_BYTES + " bytes."},
    {FindingKind::Reopened, Severity::Warning, "reopened",
     "A rule header names a rule that an earlier header began: no new rule is "
     "made, and the alternatives below are added to the earlier one."},
    {FindingKind::CtrlZ, Severity::Warning, "ctrl-z",
     "A Ctrl-Z byte (0x1A) ends the file for the loader: the text after it is "
     "never read."},
    {FindingKind::Nul, Severity::Warning, "nul",
     "A NUL byte ends the line for the loader: the rest of the line is ignored."},
    {FindingKind::LoneCr, Severity::Warning, "lone-cr",
     "A carriage return that is not part of a line end. The loader drops it, so "
     "the text on both sides is one line, though an editor may show two."},
    {FindingKind::AsciiMarker, Severity::Warning, "ascii-marker",
     "A line begins with the ASCII ';', or with the ASCII '@' before a name that "
     "a rule or an expansion uses (or before the first rule header): only the "
     "full-width markers make a comment or a rule header, so the line is an "
     "alternative (or is ignored before the first rule header). Plain text such "
     "as a signature \"@net\" is not reported."},
    {FindingKind::BlankMarker, Severity::Warning, "blank-marker",
     "A blank stands before a marker at the start of a line, so the marker "
     "counts for nothing and the line is plain text."},
    {FindingKind::Orphan, Severity::Warning, "orphan",
     "An alternative before the first rule header belongs to no rule and is "
     "ignored."},
    {FindingKind::InvalidCp932, Severity::Warning, "invalid-sjis",
     "Bytes that are not valid Shift-JIS (code page 932) in a file read as "
     "Shift-JIS, told once for the whole file: at its first such line, with the "
     "bytes and how many more lines hold such bytes. The finding also says whether "
     "the file is valid UTF-8 (then read it as UTF-8: leave out --encoding sjis) "
     "or in neither encoding, with the line and column where it is first not UTF-8."},
    {FindingKind::AmbiguousWidth, Severity::Warning, "ambiguous-width",
     "A phrase holds a character of East Asian width \"ambiguous\" (circles, stars, "
     "arrows, Greek and Cyrillic letters, box drawing and the like): it takes two "
     "bytes but a modern terminal draws it one column wide, which skews the "
     "screen's columns."},
    {FindingKind::Remapped, Severity::Warning, "remapped",
     "A character of a UTF-8 source that code page 932 holds only in the form of "
     "another, so the screen shows the other: the yen sign U+00A5 becomes the byte "
     "0x5C, which shows as a backslash, as the overline U+203E becomes a tilde, and "
     "the em dash U+2014 becomes the horizontal bar U+2015. The finding names the "
     "character written and quotes the one shown; write that one, or another, so "
     "that the source says what the screen shows."},
    {FindingKind::RuleLimit, Severity::Warning, "rule-limit",
     "The grammar already has " + RULES + " rules: a header with a new name makes no rule, "
     "and its alternatives are dropped."},
    {FindingKind::ItemLimit, Severity::Warning, "item-limit",
     "A rule already has " + ITEMS + " alternatives: this one and the later ones are "
     "dropped."},
    {FindingKind::ImportInput, Severity::Error, "import-input",
     "natterix import cannot read the file as its format: JSON that does not "
     "parse, bytes that are not UTF-8, nesting deeper than " + std::to_string(IMPORT_MAX_DEPTH) + " levels, a Tracery "
     "grammar that is not one JSON object, or a file larger than the page takes. "
     "Nothing is written.", false, true},
    {FindingKind::ImportValue, Severity::Warning, "import-value",
     "A value that no rule can say: a number, true, false, null or an object "
     "where a Tracery rule has text, a rule defined again (the last one "
     "counts, as in Tracery), or an item above every list's name. It is left "
     "out. A Tracery grammar without origin is told too: it has no start "
     "symbol.", false, true},
    {FindingKind::ImportModifier, Severity::Warning, "import-modifier",
     "A modifier such as .capitalize or .s after a symbol (Tracery's #name.s#, "
     "a list's [name.titleCase]): the grammar has no way to change a phrase, so "
     "the symbol's phrase is used as it is.", false, true},
    {FindingKind::ImportAction, Severity::Warning, "import-action",
     "An action such as Tracery's [hero:#name#] or a list's [x = name]: the "
     "grammar has no variables, so it is left out and adds nothing.", false, true},
    {FindingKind::ImportChoice, Severity::Warning, "import-choice",
     "An inline choice {a|b} that cannot become a rule of its own: a { without "
     "its }, braces without a | (other generators read {1-6} or {a} otherwise), "
     "or a choice nested deeper than " + std::to_string(IMPORT_MAX_DEPTH) + " levels. Its text is kept as it "
     "stands.", false, true},
    {FindingKind::ImportWeight, Severity::Warning, "import-weight",
     "A weight (a list item's ^N): every alternative is as likely as any other, "
     "so the weight is left out. Write the alternative more times to make it "
     "likelier.", false, true},
    {FindingKind::ImportName, Severity::Warning, "import-name",
     "A symbol's name that cannot be a rule name: longer than " + NAME_BYTES + " bytes in "
     "Shift-JIS (names are cut there), empty, holding a join marker or a "
     "character Shift-JIS cannot hold. The rule gets a new name, which the "
     "finding tells.", false, true},
    {FindingKind::ImportText, Severity::Warning, "import-text",
     "Text that a line of the grammar cannot hold as it is: a line break or "
     "another control character (written as a blank), a marker at its start "
     "(written in its ASCII form, which is no marker). An empty alternative is "
     "written as a bare expansion marker, which adds nothing, as the empty text "
     "would (natterix check calls it an empty piece).", false, true},
    {FindingKind::ImportUnencodable, Severity::Warning, "import-unencodable",
     "A character that Shift-JIS (code page 932) cannot hold, such as an emoji: "
     "it is written as the geta mark (U+3013), which the finding tells.", false, true},
    {FindingKind::ImportLongLine, Severity::Warning, "import-long-line",
     "An alternative longer than " + LINE_BYTES + " bytes in Shift-JIS: the loader cuts "
     "it there, so its phrase ends early.", false, true},
  };
  // clang-format on
}

// The table is made on the first call rather than at program start. Callers get a reference to the
// single copy, whose entries keep their addresses for the rest of the run; allKinds and kindInfo
// rely on that for what they return.
const std::vector<KindInfo>& kinds() {
  // A local static is initialised once even when several threads arrive together. The const
  // matters too: a vector that grew could move its entries and leave earlier spans and references
  // dangling.
  static const std::vector<KindInfo> table = makeKinds();
  return table;
}

}   // namespace

// The span runs in table order, so moving an entry in makeKinds moves it in --help as well. A
// caller may keep the span, since the table behind it is not rebuilt.
std::span<const KindInfo> allKinds() { return kinds(); }

// Searches by the kind field instead of using the enum value as an index, so the order of the
// table is free to serve the help. The tag need not follow the enumerator either: InvalidCp932
// ends at the entry tagged invalid-sjis.
const KindInfo& kindInfo(FindingKind kind) {
  // The first match wins, so a second entry for the same kind would appear in allKinds but never
  // be returned here.
  for (const KindInfo& info : kinds())
    if (info.kind == kind) return info;
  // The compiler does not check this. A kind added to the enum without an entry would come out as
  // the first entry, an error tagged unencodable, so the enum and the table must grow together.
  return kinds()[0];   // unreachable: every kind is in the table
}

// Both kinds it can return are errors with ofSource set, which is how --help knows to list them
// apart from the findings of a loaded grammar.
FindingKind kindOf(SourceProblem problem) {
  // Whatever is not Unencodable counts as invalid UTF-8, so a further SourceProblem would need a
  // branch here and an entry of its own in makeKinds.
  return problem == SourceProblem::Unencodable ? FindingKind::Unencodable : FindingKind::InvalidUtf8;
}
