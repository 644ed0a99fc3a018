// A grammar file chosen by a person (a file input, a drop), read for the
// page or the studio; what both say of a file they do not take; and a
// long list cut short.

const megabytes = (size) => (size / (1024 * 1024)).toFixed(1);

// The bytes of file, or what to say instead: a file larger than largest
// (the page's limit) is refused before it is read. verb: what would have
// been done with it ("loaded", "opened").
export async function readChosenFile(file, largest, verb) {
  if (file.size > largest) {
    return {
      refused:
        `${file.name} was not ${verb}: it is ${megabytes(file.size)} MB, and the page takes grammar files ` +
        `of up to ${megabytes(largest)} MB`,
    };
  }
  try {
    return { bytes: new Uint8Array(await file.arrayBuffer()) };
  } catch (e) {
    return { refused: `${file.name} could not be read: ${e.message}` };
  }
}

// The file of a drop, if it holds one, the browser's own handling of it
// (opening the file in place of the page) prevented.
export function droppedFile(event) {
  event.preventDefault();
  document.body.classList.remove('dragging');
  return (event.dataTransfer && event.dataTransfer.files[0]) || null;
}

// The first shown of items, and a line that stands for the rest (null
// when none is left out).
export function firstOf(items, shown) {
  const left = items.length - shown;
  return { first: items.slice(0, shown), rest: left > 0 ? `… and ${left} more` : null };
}

// The first shown of lines, then that line.
export function firstLines(lines, shown) {
  const { first, rest } = firstOf(lines, shown);
  return rest === null ? first : [...first, rest];
}
