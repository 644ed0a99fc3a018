// The grammar studio's editor: CodeMirror 6, bundled by esbuild at build
// time with the rest of the studio into the site's studio/studio.js, so that
// the page fetches nothing from elsewhere. It knows the grammar file's
// markers only to colour them; every judgement about a grammar is
// natterix's, which calls.js asks through the module and hands here as
// findings.
import { EditorState } from '@codemirror/state';
import {
  EditorView,
  keymap,
  lineNumbers,
  highlightActiveLine,
  highlightActiveLineGutter,
  drawSelection,
} from '@codemirror/view';
import { defaultKeymap, history, historyKeymap } from '@codemirror/commands';
import { search, searchKeymap, highlightSelectionMatches } from '@codemirror/search';
import { StreamLanguage, HighlightStyle, syntaxHighlighting } from '@codemirror/language';
import { setDiagnostics, lintGutter } from '@codemirror/lint';
import { tags } from '@lezer/highlight';

// The grammar file's lines, by the markers at their start (as the module
// names them: { rule, comment, expansion, join }): a rule header, a
// comment, an expansion, whose rule names are joined by the join marker.
// The first line is the file's header.
const grammarLanguage = ({ rule: RULE, comment: COMMENT, expansion: EXPANSION, join: JOIN }) =>
  StreamLanguage.define({
    startState: () => ({ line: 0, expansion: false }),
    copyState: (state) => ({ ...state }),
    blankLine: (state) => {
      state.line += 1;
    },
    token(stream, state) {
      if (stream.sol()) {
        state.line += 1;
        state.expansion = false;
        if (state.line === 1) {
          stream.skipToEnd();
          return 'meta';
        }
        if (stream.match(COMMENT)) {
          stream.skipToEnd();
          return 'comment';
        }
        if (stream.match(RULE)) return 'keyword';
        if (stream.match(EXPANSION)) {
          state.expansion = true;
          return 'operator';
        }
      }
      if (state.expansion) {
        if (stream.match(JOIN)) return 'operator';
        while (!stream.eol() && !stream.match(JOIN, false)) stream.next();
        return 'variableName';
      }
      if (stream.string.startsWith(RULE)) {
        stream.skipToEnd();
        return 'heading';
      }
      stream.skipToEnd();
      return null;
    },
  });

const markerStyle = HighlightStyle.define([
  { tag: tags.meta, class: 'studio-header' },
  { tag: tags.comment, class: 'studio-comment' },
  { tag: tags.keyword, class: 'studio-marker' },
  { tag: tags.heading, class: 'studio-rule' },
  { tag: tags.operator, class: 'studio-marker' },
  { tag: tags.variableName, class: 'studio-piece' },
]);

// The offset in the document of a finding's line and column (1-based, in
// characters, as natterix counts them; column 0: the line's start), held
// within the document.
function position(doc, line, column) {
  const at = doc.line(Math.min(Math.max(line, 1), doc.lines));
  let offset = at.from;
  const text = at.text;
  let index = 0;
  for (let c = 1; c < column && index < text.length; c += 1) index += text.codePointAt(index) > 0xffff ? 2 : 1;
  offset += index;
  return offset;
}

// finding: { line, column, error, text, fix?: { from, to } }, as
// studio.js has it from the module. Its range: the characters the fix
// would replace, else from its column to the line's end, else the line.
function range(doc, finding) {
  if (finding.line < 1 || finding.line > doc.lines) return { from: 0, to: 0 };
  const line = doc.line(finding.line);
  const from = finding.column > 0 ? position(doc, finding.line, finding.column) : line.from;
  const to = finding.fix ? Math.min(from + finding.fix.from.length, line.to) : line.to;
  return { from, to: Math.max(to, from) };
}

// Makes an editor in parent holding text, the grammar's markers coloured;
// onChange(changes) follows every
// change of the text (a ChangeSet: the text itself is not made for it,
// which for a large source would cost each key). Returns what studio.js does with it.
export function createEditor(parent, text, onChange, markers, more = []) {
  const view = new EditorView({
    parent,
    state: EditorState.create({
      doc: text,
      extensions: [
        lineNumbers(),
        highlightActiveLineGutter(),
        highlightActiveLine(),
        drawSelection(),
        history(),
        // Search and replace (Ctrl-F), CodeMirror's own.
        search({ top: true }),
        highlightSelectionMatches(),
        keymap.of([...searchKeymap, ...defaultKeymap, ...historyKeymap]),
        ...more,
        grammarLanguage(markers),
        syntaxHighlighting(markerStyle),
        lintGutter(),
        EditorView.lineWrapping,
        EditorView.contentAttributes.of({ 'aria-label': 'grammar source', spellcheck: 'false' }),
        EditorView.updateListener.of((update) => {
          if (update.docChanged) onChange(update.changes);
        }),
      ],
    }),
  });

  // The did-you-mean of finding, applied: the characters it names, where
  // it names them, replaced by the name it offers. False when the text
  // there is no longer what the finding saw.
  function applyFix(finding) {
    if (!finding.fix || finding.line < 1 || finding.line > view.state.doc.lines) return false;
    const from = position(view.state.doc, finding.line, finding.column);
    const to = from + finding.fix.from.length;
    if (view.state.doc.sliceString(from, to) !== finding.fix.from) return false;
    view.dispatch({
      changes: { from, to, insert: finding.fix.to },
      selection: { anchor: from + finding.fix.to.length },
    });
    view.focus();
    return true;
  }

  return {
    view,
    text: () => view.state.doc.toString(),
    // The whole text replaced, as a change that can be undone.
    setText(next) {
      view.dispatch({ changes: { from: 0, to: view.state.doc.length, insert: next } });
    },
    // The findings on their lines: underlined, marked in the gutter, with
    // their did-you-mean as an action.
    showFindings(findings) {
      const doc = view.state.doc;
      const diagnostics = findings.map((finding) => ({
        ...range(doc, finding),
        severity: finding.error ? 'error' : 'warning',
        message: finding.text.replace(/\n$/, ''),
        actions: finding.fix ? [{ name: `write ${finding.fix.to}`, apply: () => applyFix(finding) }] : [],
      }));
      view.dispatch(setDiagnostics(view.state, diagnostics));
    },
    // The cursor to a line and column (column 0: the line's start).
    goTo(line, column) {
      const doc = view.state.doc;
      const anchor = position(doc, line, column);
      view.dispatch({ selection: { anchor }, effects: EditorView.scrollIntoView(anchor, { y: 'center' }) });
      view.focus();
    },
    applyFix,
    // The offset of a line and column as findings give them.
    offsetOf: (line, column) => position(view.state.doc, line, column),
  };
}
