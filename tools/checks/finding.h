// The findings of a grammar check: what kinds there are, how grave each is,
// and one finding as it is reported on a line of the file. The problems of
// a UTF-8 source that stop its conversion, found below this floor, are
// kinds of this one table too.
#pragma once

#include <span>
#include <string>

#include "tools/text/source_encoding.h"

enum class Severity { Error, Warning };

enum class FindingKind {
  Unencodable,
  InvalidUtf8,
  Header,
  NoStart,
  Undefined,
  LongName,
  EmptyPiece,
  SplitJoin,
  LookalikeMarker,
  Unreachable,
  NoAlternatives,
  NeverFinishes,
  NeedsNeverFinishing,
  DeepNesting,
  LongLine,
  NameCut,
  NameMerge,
  Reopened,
  CtrlZ,
  Nul,
  LoneCr,
  AsciiMarker,
  BlankMarker,
  Orphan,
  InvalidCp932,
  AmbiguousWidth,
  Remapped,
  RuleLimit,
  ItemLimit,
  ImportInput,
  ImportValue,
  ImportModifier,
  ImportAction,
  ImportChoice,
  ImportWeight,
  ImportName,
  ImportText,
  ImportUnencodable,
  ImportLongLine,
};

struct KindInfo {
  FindingKind kind;
  Severity severity;
  const char* name;   // the tag shown after each finding, as "[name]"
  std::string help;   // what it means and what to do, for --help
  // A problem of a UTF-8 source, found as it is converted, before the
  // grammar is loaded; --help lists these apart.
  bool ofSource = false;
  // A finding of natterix import about the file it converts (a Tracery
  // grammar, lists), which --help lists apart too.
  bool ofImport = false;
};

// Every kind, in the order --help lists them.
std::span<const KindInfo> allKinds();
const KindInfo& kindInfo(FindingKind kind);
// The kind of a problem of a UTF-8 source.
FindingKind kindOf(SourceProblem problem);

struct Finding {
  long line;   // line of the file, counted from 1
  FindingKind kind;
  std::string message;   // Shift-JIS text; bytes that are not are escaped
  // Where on the line the finding is, in characters from 1 (0: the whole
  // line), and a fix an editor may offer: the characters there, fixFrom,
  // to be written as fixTo (both Shift-JIS; fixTo empty: no fix). natterix
  // check prints neither; the web page's grammar studio offers the fix.
  long column = 0;
  std::string fixFrom, fixTo;
};
