// The page: keeps the input as bytes, sends them to the worker a moment
// after every change, and shows the explanation and the report it returns.
'use strict';

(() => {
  const $ = (id) => document.getElementById(id);
  const inputArea = $('input');
  const exampleMenu = $('example');
  const fileInput = $('file');
  const info = $('input-info');
  const status = $('status');
  const answer = $('answer');
  const dropOverlay = $('drop-overlay');

  const PAGE = 50;  // components shown before "Show more"
  const NAMES = 40;  // names shown of a long set
  // A larger input is shown a window of lines at a time, read-only, since
  // laying out a megabyte in a text area holds the page up for a second.
  const LARGE = 256 * 1024;
  const WINDOW = 2000;

  // The input as the tool reads it, and a name for the downloaded report.
  let bytes = new Uint8Array(0);
  let inputName = 'input.txt';
  // For a large input: its lines as shown, and the first one in the window.
  let shownLines = null;
  let windowStart = 1;

  // ---- small helpers for building the DOM ----
  function el(tag, attributes, ...children) {
    const node = document.createElement(tag);
    for (const [key, value] of Object.entries(attributes || {})) {
      if (value === undefined || value === null || value === false) continue;
      if (key === 'class') node.className = value;
      else if (key === 'text') node.textContent = value;
      else if (key.startsWith('on')) node.addEventListener(key.slice(2), value);
      else node.setAttribute(key, value === true ? '' : value);
    }
    for (const child of children.flat(Infinity)) {
      if (child === null || child === undefined || child === false) continue;
      node.append(child instanceof Node ? child : String(child));
    }
    return node;
  }

  // The names of the answer shown, each as the core shows it: quoted with
  // escapes where it could not be told apart from its neighbours.
  let shownNames = new Map();
  function nameText(name) {
    return shownNames.get(name);
  }
  // A name longer than LONG characters is shown shortened, the whole of it
  // on hover, so that one long name cannot widen the answer.
  const LONG = 60;
  function shortText(text) {
    return text.length > LONG ? text.slice(0, LONG - 1) + '…' : text;
  }
  function nameNode(name, kind) {
    const text = nameText(name);
    return el('code', { class: 'name' + (kind ? ' ' + kind : ''),
                        title: text.length > LONG ? text : null },
              shortText(text));
  }
  // A set of names; a long one shows its first NAMES names and a button
  // for the rest.
  function setNode(names, kind) {
    const parts = ['{'];
    names.slice(0, NAMES).forEach((name, i) => {
      if (i > 0) parts.push(', ');
      parts.push(nameNode(name, kind));
    });
    if (names.length > NAMES) {
      const rest = el('button', { type: 'button', class: 'line-link' },
                      `and ${(names.length - NAMES).toLocaleString('en')} more`);
      rest.addEventListener('click', () => {
        rest.replaceWith(...names.slice(NAMES).flatMap((name, i) =>
          (i === 0 ? [] : [', ']).concat(nameNode(name, kind))));
      });
      parts.push(', ', rest);
    }
    parts.push('}');
    return el('span', { class: 'set' }, parts);
  }
  function listText(names) {
    return names.length === 0 ? '∅' : names.map((n) => shortText(nameText(n))).join(', ');
  }
  function lineLink(line, what) {
    return el('button', {
      type: 'button', class: 'line-link', 'data-line': line,
      'aria-label': `Show line ${line} in the input` + (what ? `: ${what}` : ''),
      onclick: () => highlightLine(line),
    }, `line ${line}`);
  }
  function componentName(k) {
    return `R${k}`;
  }

  // ---- the input ----
  // A CR that does not end a line is part of a name, as the tool reads it;
  // the text area would show it as a line break, so it is shown as this
  // sign instead, which stands for the CR byte when the text is read back.
  const CR_SHOWN = '\u240D';
  const loneCr = /\r(?!\n)/g;
  function shownText(text) {
    return text.replace(loneCr, CR_SHOWN);
  }
  function readText(text) {
    return new TextEncoder().encode(text.replace(/\u240D/g, '\r'));
  }
  function decodeForDisplay(data) {
    try {
      return { text: shownText(new TextDecoder('utf-8', { fatal: true }).decode(data)),
               utf8: true };
    } catch (e) {
      return { text: shownText(new TextDecoder('iso-8859-2').decode(data)), utf8: false };
    }
  }

  function describeInput(displayUtf8) {
    const facts = [`${inputName} · ${bytes.length.toLocaleString('en')} bytes`];
    let lines = 0;
    let crlf = false;
    let stop = -1;
    for (let i = 0; i < bytes.length; ++i) {
      const b = bytes[i];
      if (b === 0x0a) { ++lines; if (i > 0 && bytes[i - 1] === 0x0d) crlf = true; }
      if (b === 0x1a) { stop = lines + 1; break; }
    }
    if (crlf) facts.push('CR LF line ends');
    if (bytes.some((b, i) => b === 0x0d && bytes[i + 1] !== 0x0a)) {
      facts.push(`a CR inside a line, shown as ${CR_SHOWN}`);
    }
    if (stop > 0) facts.push(`input ends at the 0x1A byte on line ${stop}`);
    if (!displayUtf8) facts.push('not UTF-8: shown as ISO-8859-2, read as bytes');
    info.textContent = facts.join(' · ');
  }

  function setBytes(data, name) {
    bytes = data;
    inputName = name;
    const shown = decodeForDisplay(bytes);
    if (bytes.length > LARGE) {
      shownLines = shown.text.split(/\r?\n/);
      showWindow(1);
    } else {
      shownLines = null;
      inputArea.readOnly = false;
      editWhole.hidden = true;
      windowNote.textContent = '';
      inputArea.value = shown.text;
    }
    describeInput(shown.utf8);
    schedule(0);
  }

  // Shows lines start to start + WINDOW - 1 of a large input.
  function showWindow(start) {
    windowStart = start;
    inputArea.readOnly = true;
    editWhole.hidden = false;
    inputArea.value = shownLines.slice(start - 1, start - 1 + WINDOW).join('\n');
    windowNote.textContent = `A large input: lines ${start.toLocaleString('en')} to ` +
      `${Math.min(start + WINDOW - 1, shownLines.length).toLocaleString('en')} of ` +
      `${shownLines.length.toLocaleString('en')} are shown, read-only; the whole ` +
      'input is analysed.';
  }
  const windowNote = el('span', {});
  const editWhole = el('button', { type: 'button', hidden: true, onclick: () => {
    shownLines = null;
    windowStart = 1;
    inputArea.readOnly = false;
    editWhole.hidden = true;
    windowNote.textContent = '';
    inputArea.value = decodeForDisplay(bytes).text;
    inputArea.focus();
  } }, 'Edit the whole input');
  info.after(el('p', { class: 'info' }, windowNote, ' ', editWhole));

  // Typed or pasted input is the user's own, named as such in the label and
  // the downloads.
  const OWN = 'input.txt';
  inputArea.addEventListener('input', () => {
    bytes = readText(inputArea.value);
    inputName = OWN;
    exampleMenu.value = '';
    describeInput(true);
    schedule(300);
  });

  // A paste keeps its CR bytes, which the text area itself would turn into
  // LF: those of CR LF line ends, and any other, shown as CR_SHOWN, so that
  // what is shown is what is read, before and after the next key.
  inputArea.addEventListener('paste', (event) => {
    if (inputArea.readOnly) return;
    const pasted = event.clipboardData && event.clipboardData.getData('text/plain');
    if (pasted === undefined || pasted === null || pasted === '') return;
    event.preventDefault();
    const start = inputArea.selectionStart;
    const text = inputArea.value.slice(0, start) + shownText(pasted) +
                 inputArea.value.slice(inputArea.selectionEnd);
    bytes = readText(text);
    inputArea.value = text;
    const caret = start + shownText(pasted).replace(/\r\n/g, '\n').length;
    inputArea.setSelectionRange(caret, caret);
    inputName = OWN;
    exampleMenu.value = '';
    describeInput(true);
    schedule(300);
  });

  // Selects line number line (1-based) of the text area and brings it into
  // view.
  function highlightLine(wanted) {
    if (shownLines !== null &&
        (wanted < windowStart || wanted >= windowStart + WINDOW)) {
      showWindow(Math.max(1, wanted - WINDOW / 2));
    }
    const line = shownLines !== null ? wanted - windowStart + 1 : wanted;
    const lines = inputArea.value.split('\n');
    if (line < 1 || line > lines.length) return;
    let start = 0;
    for (let i = 0; i < line - 1; ++i) start += lines[i].length + 1;
    const end = start + lines[line - 1].length;
    inputArea.focus({ preventScroll: true });
    inputArea.setSelectionRange(start, end);
    const lineHeight = parseFloat(getComputedStyle(inputArea).lineHeight) || 20;
    inputArea.scrollTop = Math.max(0, (line - 1) * lineHeight -
                                   inputArea.clientHeight / 3);
    inputArea.scrollLeft = 0;
    const box = inputArea.getBoundingClientRect();
    if (box.top < 0 || box.bottom > window.innerHeight) {
      inputArea.scrollIntoView({ block: 'center' });
    }
    inputArea.dataset.highlighted = String(wanted);
    info.textContent = `Line ${wanted.toLocaleString('en')} is selected in the input.`;
  }

  const examples = JSON.parse($('examples-data').textContent);
  for (const example of examples) {
    exampleMenu.append(el('option', { value: example.name }, example.name));
  }
  function exampleBytes(name) {
    const example = examples.find((e) => e.name === name);
    const binary = atob(example.bytes);
    return Uint8Array.from(binary, (c) => c.charCodeAt(0));
  }
  exampleMenu.addEventListener('change', () => {
    if (exampleMenu.value) setBytes(exampleBytes(exampleMenu.value), exampleMenu.value);
  });

  async function readFile(file) {
    const data = new Uint8Array(await file.arrayBuffer());
    exampleMenu.value = '';
    setBytes(data, file.name);
  }
  fileInput.addEventListener('change', () => {
    if (fileInput.files.length > 0) readFile(fileInput.files[0]);
    fileInput.value = '';
  });

  let dragDepth = 0;
  window.addEventListener('dragenter', (event) => {
    event.preventDefault();
    ++dragDepth;
    dropOverlay.hidden = false;
  });
  window.addEventListener('dragover', (event) => event.preventDefault());
  window.addEventListener('dragleave', () => {
    if (--dragDepth <= 0) { dragDepth = 0; dropOverlay.hidden = true; }
  });
  window.addEventListener('drop', (event) => {
    event.preventDefault();
    dragDepth = 0;
    dropOverlay.hidden = true;
    const files = event.dataTransfer && event.dataTransfer.files;
    if (files && files.length > 0) readFile(files[0]);
  });

  // ---- the worker ----
  const workerUrl = URL.createObjectURL(
    new Blob([$('worker-source').textContent], { type: 'text/javascript' }));
  // What the page shows when the core ran out of memory.
  const MEMORY = 'this input needs more memory than the page has; use fdpreserve-explain.';
  let worker = null;
  let sent = 0;        // id of the last analysis sent
  let pending = 0;     // analyses and repairs the worker has not answered
  let spent = false;   // the worker ran out of memory once
  let timer = 0;
  // Pages of dependencies asked of the worker, by id, group and first index.
  const waiting = new Map();

  // A new input is analysed at once by a fresh worker when the current one
  // is busy: the old analysis, however long, is dropped with the worker,
  // and so is every other request it had not answered. A worker that ran
  // out of memory goes too, as its memory never shrinks.
  function startWorker() {
    if (worker) worker.terminate();
    const started = new Worker(workerUrl);
    started.onmessage = (event) => {
      if (worker === started) received(event.data);
    };
    started.onerror = (event) => {
      if (worker !== started) return;
      setWorking(false);
      answer.replaceChildren(el('p', { class: 'error', role: 'alert' },
                                'The analysis could not start: ' + event.message));
    };
    worker = started;
    pending = 0;
    spent = false;
    waiting.clear();
  }

  function schedule(delay) {
    clearTimeout(timer);
    setWorking(true);
    timer = setTimeout(send, delay);
  }
  function send() {
    if (!worker || pending > 0 || spent) startWorker();
    ++pending;
    worker.postMessage({ type: 'analyse', id: ++sent, bytes: bytes.slice().buffer });
  }
  function askSql() {
    ++pending;
    worker.postMessage({ type: 'sql', id: sent, bytes: bytes.slice().buffer,
                         name: inputName });
  }
  function askRepaired() {
    ++pending;
    worker.postMessage({ type: 'repaired', id: sent, bytes: bytes.slice().buffer });
  }
  function askProposed(kind) {
    ++pending;
    worker.postMessage({ type: 'proposed', id: sent, kind, bytes: bytes.slice().buffer });
  }
  function setWorking(working) {
    status.classList.toggle('working', working);
    if (working) {
      status.textContent = 'working…';
      answer.setAttribute('aria-busy', 'true');
    } else {
      answer.removeAttribute('aria-busy');
    }
  }
  function failure(result) {
    return result.code === 'memory' ? MEMORY : result.error;
  }

  // A message of the current worker.
  function received(result) {
    if (result.type === 'more') {
      const key = `${result.id}/${result.group}/${result.from}`;
      const resolve = waiting.get(key);
      waiting.delete(key);
      if (resolve && !result.error) resolve(result.items);
      return;
    }
    --pending;
    if (result.code === 'memory') spent = true;
    if (result.type === 'sql') {
      if (result.error) {
        status.textContent = 'The SQL script could not be made: ' + failure(result);
      } else {
        download(new Uint8Array(result.sql), baseName() + '.sql');
      }
      return;
    }
    if (result.type === 'proposed') {
      if (result.error) {
        status.textContent = 'The proposal could not be made: ' + failure(result);
      } else {
        download(new Uint8Array(result.proposed), `${baseName()}.${result.kind}.txt`);
      }
      return;
    }
    if (result.type === 'repaired') {
      if (result.error) {
        status.textContent = 'The repaired input could not be made: ' + failure(result);
      } else {
        download(new Uint8Array(result.repaired), baseName() + '.repaired.txt');
      }
      return;
    }
    if (result.id !== sent) return;  // the input has changed since
    setWorking(false);
    if (result.error) {
      status.textContent = '';
      answer.replaceChildren(el('p', { class: 'error', role: 'alert' },
                                'The analysis failed: ' + failure(result)));
      // No answer is shown whose pages the worker would keep.
      if (spent && pending === 0) startWorker();
      return;
    }
    const explanation = result.explanation;
    const counts = explanation.counts;
    status.textContent =
      (result.verdict.preserving ? 'Preserving' : 'Not preserving') +
      `: ${counts.lost.toLocaleString('en')} of ${counts.dependencies.toLocaleString('en')} ` +
      `dependencies lost. Answered in ${Math.round(result.ms).toLocaleString('en')} ms.`;
    const more = (group) => (from) => new Promise((resolve) => {
      waiting.set(`${result.id}/${group}/${from}`, resolve);
      worker.postMessage({ type: 'more', id: result.id, group, from });
    });
    render(explanation, result, more);
  }

  // ---- the answer ----
  function download(data, name) {
    const url = URL.createObjectURL(new Blob([data], { type: 'application/octet-stream' }));
    const link = el('a', { href: url, download: name });
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
  }
  function baseName() {
    return inputName.replace(/\.[^.]*$/, '') || 'input';
  }

  function dependencyTitle(d) {
    return `${listText(d.left)} → ${listText(d.right)}`;
  }
  function dependencyHeading(d, badge, kind) {
    return el('h4', {},
      el('span', { class: 'badge ' + kind }, badge),
      el('span', { class: 'mono' }, dependencyTitle(d)),
      lineLink(d.line, dependencyTitle(d)));
  }

  // Renders a group of dependencies a page at a time, the first page at
  // once and each further one when asked for, from the worker, so that tens
  // of thousands of dependencies never stand in the document at once.
  function paged(group, fetch, renderItem, container) {
    let shown = 0;
    const more = el('button', { type: 'button', class: 'more' });
    function add(items) {
      const nodes = items.map(renderItem);
      more.before(...nodes);
      shown += items.length;
      const left = group.total - shown;
      more.hidden = left === 0 || items.length === 0;
      more.disabled = false;
      more.textContent = `Show ${Math.min(group.page, left).toLocaleString('en')} more ` +
                         `(${left.toLocaleString('en')} not shown)`;
      return nodes;
    }
    // The keyboard goes on from the first of the items just shown.
    more.addEventListener('click', async () => {
      more.disabled = true;
      const [first] = add(await fetch(shown));
      if (first) {
        first.tabIndex = -1;
        first.focus();
      }
    });
    container.append(more);
    add(group.items);
    return container;
  }
  // The same for a list the page holds whole.
  function local(items) {
    return { group: { total: items.length, page: PAGE, items: items.slice(0, PAGE) },
             fetch: async (from) => items.slice(from, from + PAGE) };
  }

  // A table too wide for its box scrolls inside it, and says so.
  const scrollCue = new ResizeObserver((entries) => {
    for (const { target } of entries) {
      target.classList.toggle('scrolls', target.scrollWidth > target.clientWidth + 1);
    }
  });
  function rowTable(caption, columns, rows, index) {
    const differs = columns.map((name) =>
      rows.length > 1 && rows[0][index.get(name)] !== rows[1][index.get(name)]);
    return wrapTable(
      el('table', { class: 'rows' },
        el('caption', {}, caption),
        el('thead', {}, el('tr', {}, columns.map((name) =>
          el('th', { scope: 'col', title: nameText(name).length > LONG ? nameText(name) : null },
             shortText(nameText(name)))))),
        el('tbody', {}, rows.map((row) => el('tr', {}, columns.map((name, c) =>
          el('td', { class: differs[c] ? 'differs' : null },
             row[index.get(name)])))))));
  }
  function wrapTable(table) {
    const wrap = el('div', { class: 'table-wrap', tabindex: 0 }, table,
                    el('span', { class: 'scroll-cue', 'aria-hidden': 'true' }, 'scroll →'));
    scrollCue.observe(wrap);
    return wrap;
  }

  // What the tables of a counterexample leave out, by why.
  function notShown({ more, apart, agreeing }) {
    const parts = [];
    if (more > 0) parts.push(`${more.toLocaleString('en')} more like these`);
    if (apart > 0) {
      parts.push(`${apart.toLocaleString('en')} that hold${apart === 1 ? 's' : ''} ` +
                 'no attribute of the dependency');
    }
    if (agreeing > 0) parts.push(`${agreeing.toLocaleString('en')} on which the rows agree`);
    if (parts.length === 0) return null;
    const total = more + apart + agreeing;
    const components = `${total.toLocaleString('en')} component${total === 1 ? '' : 's'}`;
    return el('p', { class: 'muted' }, 'Not shown: ' + (parts.length === 1
      ? components + parts[0].slice(parts[0].indexOf(' ')) : `${components}: ${parts.join(', ')}`) +
      '.');
  }

  function renderLost(d, data, index, columnLimit) {
    const { rows } = d;
    const tables = d.tables.shown.map((k) => {
      const c = data.components[k];
      const projected = rows.map((row) =>
        c.attributes.map((a) => row[index.get(a)]).join('\u0000'));
      const distinct = projected[0] === projected[1] ? [rows[0]] : rows;
      return rowTable(`${componentName(k + 1)}\u00a0(line\u00a0${c.line})`,
                      first(c.attributes), distinct, index);
    });
    // The attributes that tell the story come first, the missing ones
    // leading, so that on a narrow screen the column that breaks the
    // dependency is in sight before the table scrolls.
    function first(attributes) {
      const rank = new Map();
      d.missing.forEach((a) => rank.set(a, 0));
      for (const a of [...d.left, ...d.right]) if (!rank.has(a)) rank.set(a, 1);
      return [...attributes].sort((a, b) => (rank.has(a) ? rank.get(a) : 2) -
                                            (rank.has(b) ? rank.get(b) : 2));
    }
    let columns = first(data.attributes);
    if (columns.length > columnLimit) columns = columns.slice(0, columnLimit);
    return el('article', { class: 'dep lost', 'aria-label': `Lost: ${dependencyTitle(d)}, line ${d.line}` },
      dependencyHeading(d, '✗ LOST', 'lost'),
      el('dl', {},
        d.reached_all_but_missing
          // Z is every attribute but the missing ones, none of which a
          // component can gain: the JSON names what each needs instead.
          ? [el('dt', {}, 'No component can derive'),
             el('dd', {}, setNode(d.missing, 'missing'), ': every derivation ',
                'needs ', setNode([...new Set(d.needs)]), ', which nothing ',
                'derives and no component holding it holds; so the ',
                'components derive every attribute but these')]
          : [el('dt', {}, 'The components derive'),
             el('dd', {}, setNode(d.reached))],
        el('dt', {}, 'Missing'), el('dd', {}, setNode(d.missing, 'missing'))),
      el('p', {}, 'Counterexample: the tables below each satisfy every ' +
         'dependency that holds inside their component, yet their join ' +
         'holds two rows that agree on exactly what the components derive ' +
         'and differ on ', setNode(d.missing, 'missing'), ', so ',
         el('span', { class: 'mono' }, dependencyTitle(d)), ' fails in the join.'),
      el('div', { class: 'tables' }, tables),
      notShown(d.tables),
      el('div', { class: 'tables' }, rowTable(
        'The two rows in the join' +
          (columns.length < data.attributes.length
            ? ` (${columns.length} of ${data.attributes.length} attributes)` : ''),
        columns, rows, index)));
  }

  function renderAcross(d, data) {
    if (d.steps_omitted) {
      // Past the derivations' allowance the core leaves the steps out.
      return el('article', { class: 'dep kept', 'aria-label': `Holds: ${dependencyTitle(d)}, line ${d.line}` },
        dependencyHeading(d, '✓ HOLDS', 'kept'),
        el('p', {}, 'Holds through components; its derivation is not shown, ' +
           'since the derivations before it are already long ' +
           '(fdpreserve-explain --json --all gives every one).'));
    }
    const steps = d.steps.map((s) => el('li', {},
      el('strong', {}, componentName(s.component)), ' ',
      lineLink(data.components[s.component - 1].line), ': from ',
      s.from.length === 0 ? 'nothing' : setNode(s.from), ' gains ',
      setNode(s.gains, 'gain')));
    const count = new Set(d.steps.map((s) => s.component)).size;
    return el('article', { class: 'dep kept', 'aria-label': `Holds: ${dependencyTitle(d)}, line ${d.line}` },
      dependencyHeading(d, '✓ HOLDS', 'kept'),
      el('p', {}, `Holds through ${count} component${count === 1 ? '' : 's'}, ` +
         'each step a closure under the dependencies, cut to the component:'),
      el('ol', { class: 'steps' }, steps));
  }

  function renderInside(d, data) {
    return el('li', {},
      el('span', { class: 'badge kept' }, '✓'), ' ',
      el('span', { class: 'mono' }, dependencyTitle(d)), ' — inside ',
      el('strong', {}, componentName(d.inside)), ' (',
      lineLink(data.components[d.inside - 1].line), '), ',
      lineLink(d.line, dependencyTitle(d)));
  }

  // The final tableau of a lossy join, as the command line shows it: for
  // each of the first MOST_TABLEAU components, the distinct rows of the
  // tableau on its attributes (the first MOST_ROWS), 0 the value each row
  // starts with in its own columns, k a value that the row of Rk holds
  // first.
  const MOST_TABLEAU = 6;
  const MOST_ROWS = 8;
  function renderTableau(data) {
    const tableau = data.join_counterexample;
    if (!tableau || tableau.rows.length === 0) return null;
    const index = new Map(data.attributes.map((a, i) => [a, i]));
    // Row r's value at position p: the one of every row when its column
    // holds one value in all of them, otherwise listed when it is not r + 1.
    const same = new Map(tableau.same_in_every_row.map(([p, v]) => [p, v]));
    const cells = tableau.rows.map((row) => new Map(row.map(([p, v]) => [p, v])));
    const value = (r, p) => (same.has(p) ? same.get(p)
      : cells[r].has(p) ? cells[r].get(p) : r + 1);
    const tables = data.components.slice(0, MOST_TABLEAU).map((c, k) => {
      const positions = c.attributes.map((a) => index.get(a));
      const seen = new Set();
      const rows = [];
      let hidden = 0;
      for (let r = 0; r < tableau.rows.length; ++r) {
        const row = positions.map((p) => value(r, p));
        const key = row.join(',');
        if (seen.has(key)) continue;
        seen.add(key);
        if (rows.length < MOST_ROWS) rows.push(row); else ++hidden;
      }
      return [wrapTable(el('table', { class: 'rows' },
        el('caption', {}, `${componentName(k + 1)}\u00a0(line\u00a0${c.line})`),
        el('thead', {}, el('tr', {}, c.attributes.map((a) =>
          el('th', { scope: 'col' }, shortText(nameText(a)))))),
        el('tbody', {}, rows.map((row) => el('tr', {}, row.map((v) =>
          el('td', { class: v === 0 ? null : 'differs' }, v))))))),
      hidden > 0 ? el('p', { class: 'muted' }, `Not shown: ${hidden.toLocaleString('en')} ` +
                      `more row${hidden === 1 ? '' : 's'}.`) : null];
    });
    const left = data.components.length - MOST_TABLEAU;
    return [el('p', {}, 'The final tableau of the chase, projected onto the components ' +
                        '(0 is the value the row of a component starts with in its own ' +
                        'columns, k a value that the row of Rk holds first). It satisfies ' +
                        'every dependency, yet the join of these tables holds the row that ' +
                        'is 0 in every column, which no row of the tableau holds.'),
            el('div', { class: 'tables', id: 'tableau' }, tables),
            left > 0 ? el('p', { class: 'muted' }, `Not shown: the tables of ` +
                          `${left.toLocaleString('en')} more component${left === 1 ? '' : 's'}.`)
              : null];
  }

  // The lossless-join line, where the explanation has it.
  function renderJoin(data) {
    const whole = data.lossless && data.witness_component !== undefined
      ? [' the row of ', el('strong', {}, componentName(data.witness_component)),
         ' (', lineLink(data.components[data.witness_component - 1].line),
         ') becomes whole in the chase.'] : [];
    if (data.lossless === null) {
      // The chase reached its budget: the join is not decided.
      return el('section', { id: 'join', 'aria-label': 'Lossless join' },
        el('h3', { class: 'group' }, 'Join'),
        el('p', {}, el('span', { class: 'badge' }, '? NOT DECIDED'), ' ',
           'The join was not decided: ' + data.join_not_decided.reason + '.'));
    }
    return el('section', { id: 'join', 'aria-label': 'Lossless join' },
      el('h3', { class: 'group' }, 'Join'),
      el('p', {}, el('span', { class: 'badge ' + (data.lossless ? 'kept' : 'lost') },
                     data.lossless ? '✓ LOSSLESS' : '✗ LOSSY'), ' ',
         data.lossless ? ['The join of the components is lossless:', whole]
                       : 'The join of the components is lossy: it can hold rows ' +
                         'that the relation did not.'),
      data.lossless ? null : renderTableau(data));
  }

  // The components a repair would add, where the explanation has them.
  // Worded, as on the command line, by what the added components do: each
  // mends the lost dependencies of its lines, and a key component makes the
  // join lossless.
  function renderRepair(data) {
    const repair = data.repair;
    const list = repair.added || [];
    const n = list.length;
    const added = list.map((a, i) => el('li', {},
      setNode(a.attributes, 'gain'),
      a.mends && a.mends.length > 0
        ? [' preserves the dependency of ',
           a.mends.flatMap((line, j) => [j > 0 ? ', ' : '', lineLink(line)])]
        : null,
      repair.key && i === n - 1
        ? ' holds a key of all the attributes: it makes the join lossless' : null));
    const does = [];
    if (data.counts.lost > 0) does.push('preserves every dependency');
    if (repair.key) does.push('makes the join lossless');
    else if (data.lossless) does.push('keeps the join lossless');
    return el('section', { id: 'repair', 'aria-label': 'Repair' },
      el('h3', { class: 'group' }, 'Repair'),
      n > 0
        ? [el('p', { id: 'repair-headline' },
              (data.counts.lost === 0 ? 'Every dependency is already preserved. ' : '') +
              `Adding ${n === 1 ? 'this component' : `these ${n} components`} ` +
              does.join(' and ') + ':'),
           el('ul', { class: 'plain' }, added)]
        : el('p', { id: 'repair-headline' }, data.lossless
          ? 'Nothing to add: every dependency is preserved and the join is lossless.'
          : 'Nothing to add.'),
      repair.minimal_not_decided
        ? el('p', {}, 'Not decided: whether fewer or smaller components would do; ' +
             repair.minimal_not_decided.reason + '.') : null);
  }

  // The design part: keys, the minimal cover, and each component's keys,
  // dependencies that hold in it and normal form, with the witness below
  // BCNF. Components the repair adds are numbered on after the others.
  function dependencyNode(d) {
    return el('span', { class: 'mono' }, setNode(d.left), ' → ', setNode(d.right));
  }
  function formText(c) {
    const above = { '1NF': '2NF', '2NF': '3NF', '3NF': 'BCNF' };
    if (c.normal_form !== 'undecided') {
      return c.normal_form + (above[c.normal_form] ? `, not ${above[c.normal_form]}` : '');
    }
    const b = c.normal_form_bounds;
    return `undecided within the budget: at least ${b.at_least}` +
      (above[b.at_most] ? `, not ${above[b.at_most]}` : '');
  }
  function witnessNode(c, label) {
    if (!c.violation) return null;
    const v = c.violation;
    const form = c.normal_form === 'undecided' ? c.normal_form_bounds.at_most : c.normal_form;
    const a = nameNode(v.right[0]);
    let why = null;
    if (form === '3NF' && c.normal_form !== 'undecided') why = [', and ', a, ' is prime: part of a key'];
    if (form === '2NF') why = [', and ', a, ' is part of no key'];
    if (form === '1NF') why = ['; ', setNode(v.left), ' is a proper part of a key, and ', a, ' is part of no key'];
    return el('p', { class: 'witness' }, dependencyNode(v), ` holds in ${label} but `,
              setNode(v.left), ` is not a key of ${label}`, why, '.');
  }
  function keysNode(keys, complete) {
    return el('p', {}, keys.length === 1 && complete ? 'Key: ' : 'Keys: ',
      keys.slice(0, 20).flatMap((k, i) => [i > 0 ? ', ' : '', setNode(k)]),
      keys.length > 20 ? ` and ${(keys.length - 20).toLocaleString('en')} more` : null,
      complete ? null : ` (not all: ${keys.length.toLocaleString('en')} found before the budget ran out)`);
  }
  function renderRelation(c, label, where) {
    const projected = c.projected || [];
    return el('li', { class: 'relation' },
      el('p', {}, el('strong', {}, label), where, ': ',
         el('span', { class: 'badge ' + (c.normal_form === 'BCNF' ? 'kept' : 'lost') },
            formText(c))),
      witnessNode(c, label),
      keysNode(c.keys, c.keys_complete),
      projected.length === 0 ? el('p', {}, 'No dependency holds in it.')
        : el('ul', { class: 'plain' }, projected.slice(0, 20).map((d) => el('li', {}, dependencyNode(d))),
             projected.length > 20 ? el('li', {}, `and ${(projected.length - 20).toLocaleString('en')} more`) : null),
      c.projected_complete ? null
        : el('p', {}, 'Not all: the budget ran out before every dependency that holds in it was found.'));
  }
  function renderDesign(data) {
    const added = data.repair ? data.repair.added.filter((a) => a.normal_form) : [];
    const cover = local(data.cover);
    const relations = local([
      ...data.components.map((c, k) => ({ c, label: componentName(k + 1),
                                          where: [' (', lineLink(c.line), ')'] })),
      ...added.map((c, k) => ({ c, label: componentName(data.components.length + k + 1),
                                where: ', added by the repair' }))]);
    return el('section', { id: 'design', 'aria-label': 'Design' },
      el('h3', { class: 'group' }, 'Design'),
      keysNode(data.keys, data.keys_complete),
      el('p', {}, 'Minimal cover:'),
      paged(cover.group, cover.fetch, (d) => el('li', {}, dependencyNode(d)),
            el('ul', { class: 'plain', id: 'cover' })),
      paged(relations.group, relations.fetch,
            ({ c, label, where }) => renderRelation(c, label, where),
            el('ul', { class: 'plain relations' })));
  }

  // The decomposition read beside its 3NF synthesis and its BCNF
  // decomposition, where the explanation has them, with a download of each
  // proposal as an input file.
  function renderProposals(proposals) {
    const form = (row) => row.lowest_normal_form === null ? 'none'
      : row.lowest_normal_form === 'undecided' ? `at least ${row.lowest_at_least}`
        : row.lowest_normal_form;
    const rows = [['read', 'As read', null], ['3nf', '3NF synthesis', '3nf'],
                  ['bcnf', 'BCNF decomposition', 'bcnf']];
    const body = rows.map(([key, label, kind]) => {
      const row = proposals[key];
      // Past both of its budgets no BCNF decomposition is proposed.
      if (row.made === false) {
        return el('tr', { 'data-row': key },
          el('th', { scope: 'row' }, label),
          el('td', { colspan: 5 }, 'not made within the budget; ' +
             'fdpreserve-explain --budget N makes it'));
      }
      return el('tr', { 'data-row': key },
        el('th', { scope: 'row' }, label),
        el('td', {}, row.component_count.toLocaleString('en')),
        el('td', {}, row.preserving ? 'yes'
          : `no (${row.lost.length.toLocaleString('en')} lost)`),
        el('td', {}, row.lossless ? 'yes' : 'no'),
        el('td', {}, form(row)),
        el('td', {}, kind ? el('button', { type: 'button', id: 'download-' + kind,
                                           onclick: () => askProposed(kind) },
                               'Download input') : null));
    });
    const lost = proposals.bcnf.lost || [];
    const named = lost.slice(0, 20);
    return el('section', { id: 'proposals', 'aria-label': 'Proposals' },
      el('h3', { class: 'group' }, 'Proposals'),
      el('div', { class: 'table-wrap' }, el('table', { class: 'proposals' },
        el('thead', {}, el('tr', {},
          ['', 'Components', 'Preserving', 'Lossless', 'Lowest normal form', '']
            .map((head) => el('th', { scope: 'col' }, head)))),
        el('tbody', {}, body))),
      named.length > 0
        ? el('p', {}, 'The BCNF decomposition loses ',
             named.flatMap((line, i) => [i > 0 ? ', ' : '', lineLink(line)]),
             lost.length > named.length
               ? ` and ${(lost.length - named.length).toLocaleString('en')} more` : '',
             '.') : null,
      proposals.bcnf.search_complete || proposals.bcnf.made === false ? null
        : el('p', { class: 'muted' }, 'The search for a BCNF decomposition that loses ' +
             'fewer dependencies stopped at its budget.'));
  }

  function renderTrivial(d) {
    return el('li', {},
      el('span', { class: 'badge kept' }, '✓'), ' ',
      el('span', { class: 'mono' }, dependencyTitle(d)), ' — its right side lies in its left side, ',
      lineLink(d.line, dependencyTitle(d)));
  }

  function render(data, result, more) {
    const index = new Map(data.attributes.map((a, i) => [a, i]));
    shownNames = new Map(data.attributes.map((a, i) => [a, data.shown[i]]));
    const { lost, across, inside, trivial } = result.groups;
    const report = new Uint8Array(result.report);
    const { preserving, line: hungarian } = result.verdict;
    const counts = data.counts;

    const parts = [];
    if (data.warnings && data.warnings.length > 0) {
      parts.push(el('section', { id: 'warnings', 'aria-label': 'Warnings on the input' },
        el('h3', { class: 'group' }, 'Is this what the input means?'),
        el('ul', { class: 'plain' }, data.warnings.map((w) => el('li', {},
          lineLink(w.line), ': ', el('span', { class: 'warning-text' }, w.text)))),
        data.more_warnings > 0
          ? el('p', { class: 'muted' }, `${data.more_warnings.toLocaleString('en')} more ` +
               `warning${data.more_warnings === 1 ? '' : 's'} not shown.`) : null));
    }
    parts.push(el('div', { class: 'verdict ' + (preserving ? 'kept' : 'lost'), id: 'verdict' },
      el('span', { class: 'symbol', 'aria-hidden': 'true' }, preserving ? '✓' : '✗'),
      el('div', {},
        el('h3', { id: 'verdict-text' }, preserving
          ? 'Preserving: every dependency is kept'
          : 'Not preserving: some dependency is lost'),
        el('p', {}, 'The report says ',
           el('strong', { lang: 'hu', id: 'verdict-hu' }, hungarian), '.'),
        el('p', { id: 'counts' },
          `${counts.dependencies.toLocaleString('en')} ` +
          `dependenc${counts.dependencies === 1 ? 'y' : 'ies'}: ` +
          `${counts.hold.toLocaleString('en')} hold${counts.hold === 1 ? 's' : ''}, ` +
          `${counts.lost.toLocaleString('en')} lost.`,
          data.first_lost_line !== null
            ? [' The first lost one, where fdpreserve stops, is on ',
               lineLink(data.first_lost_line), '.'] : null))));
    parts.push(el('div', { class: 'actions' },
      el('button', { type: 'button', class: 'primary', id: 'download-report',
                     onclick: () => download(report, baseName() + '.report') },
         'Download report'),
      data.repair && data.repair.added.length > 0
        ? el('button', { type: 'button', id: 'download-repaired',
        onclick: askRepaired },
        'Download repaired input') : null,
      el('button', { type: 'button', id: 'download-sql', onclick: askSql,
                     title: 'the tables, their keys, and a view for every dependency the keys do not enforce' },
         'Download SQL'),
      el('span', { class: 'muted' }, 'the report: the exact bytes fdpreserve writes (ISO-8859-2, CR LF)')));
    if (data.lossless !== undefined) parts.push(renderJoin(data));
    if (data.repair) parts.push(renderRepair(data));
    if (data.cover) parts.push(renderDesign(data));
    if (data.proposals) parts.push(renderProposals(data.proposals));

    if (lost.total > 0) {
      parts.push(paged(lost, more('lost'), (d) => renderLost(d, data, index, result.limits.columns),
        el('section', { id: 'lost', 'aria-label': 'Lost dependencies' },
          el('h3', { class: 'group' }, `Lost dependencies (${lost.total.toLocaleString('en')})`))));
    }
    if (across.total > 0) {
      parts.push(paged(across, more('across'), (d) => renderAcross(d, data),
        el('section', { id: 'across', 'aria-label': 'Kept across components' },
          el('h3', { class: 'group' },
             `Kept across components (${across.total.toLocaleString('en')})`))));
    }
    if (inside.total > 0) {
      const list = el('ul', { class: 'plain inside-list' });
      const section = el('section', { id: 'inside', 'aria-label': 'Kept inside one component' },
        el('h3', { class: 'group' },
           `Kept inside one component (${inside.total.toLocaleString('en')})`), list);
      paged(inside, more('inside'), (d) => renderInside(d, data), list);
      parts.push(section);
    }
    if (trivial.total > 0) {
      const list = el('ul', { class: 'plain inside-list' });
      const section = el('section', { id: 'trivial', 'aria-label': 'Kept trivially' },
        el('h3', { class: 'group' }, `Kept trivially (${trivial.total.toLocaleString('en')})`),
        list);
      paged(trivial, more('trivial'), renderTrivial, list);
      parts.push(section);
    }
    const componentList = el('ul', { class: 'plain components' });
    const components = local(data.components.map((c, k) => ({ c, k })));
    paged(components.group, components.fetch, ({ c, k }) => el('li', {},
      el('strong', {}, componentName(k + 1)), ' ', lineLink(c.line), ': ',
      setNode(c.attributes)), componentList);
    parts.push(el('section', { id: 'components', 'aria-label': 'Components' },
      el('h3', { class: 'group' },
         `Components (${data.components.length.toLocaleString('en')})`), componentList));
    answer.replaceChildren(...parts);
  }

  // Start with an example that loses a dependency.
  const first = examples.some((e) => e.name === 'orders.txt') ? 'orders.txt'
                                                               : examples[0].name;
  exampleMenu.value = first;
  setBytes(exampleBytes(first), first);
})();
