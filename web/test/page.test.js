// Drives fdpreserve.html in headless Chromium, opened from file://, and
// checks what it shows and downloads against the command-line tool.
//
// FDPRESERVE_PAGE: the built page (default ../../build-web/web/fdpreserve.html)
// FDPRESERVE_CLI:  the native tool (default ../../build/fdpreserve)
// FDPRESERVE_EXPLAIN: the native explain command
//                  (default ../../build/fdpreserve-explain)
// FDPRESERVE_CORE: the WebAssembly build's script
//                  (default ../../build-web/web/fdpreserve_core.js)
// CHROMIUM:        the browser (default: chromium on PATH)
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { chromium } = require('playwright-core');
const chromiumPath = require('../chromium_path');
const { root, built } = require('../built_paths');

const pagePath = built('FDPRESERVE_PAGE', 'build-web/web/fdpreserve.html');
const cli = built('FDPRESERVE_CLI', 'build/fdpreserve');
const explainCommand = built('FDPRESERVE_EXPLAIN', 'build/fdpreserve-explain');
const corePath = built('FDPRESERVE_CORE', 'build-web/web/fdpreserve_core.js');
const examplesDir = path.join(root, 'examples');
const examples = fs.readdirSync(examplesDir).filter((f) => f.endsWith('.txt')).sort();
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'fdpreserve-page-'));

// The report fdpreserve writes for input, and its verdict.
function cliReport(input) {
  const inputPath = path.join(scratch, 'cli-input');
  const reportPath = path.join(scratch, 'cli-report');
  fs.writeFileSync(inputPath, input);
  const out = execFileSync(cli, [inputPath, reportPath]);
  return { report: fs.readFileSync(reportPath),
           preserving: out.toString() === 'ejj' };
}

// The native explanation of input, parsed, with the options given.
function cliExplanation(input, options = []) {
  try {
    return JSON.parse(execFileSync(explainCommand, ['--json', ...options, '-'],
                                   { input, maxBuffer: 1 << 28 }).toString('utf8'));
  } catch (error) {
    if (error.status !== 1) throw error;  // 1: not preserving
    return JSON.parse(error.stdout.toString('utf8'));
  }
}

// The native text explanation of input.
function cliText(input) {
  try {
    return execFileSync(explainCommand, ['-'], { input, maxBuffer: 1 << 28 }).toString('utf8');
  } catch (error) {
    if (error.status !== 1) throw error;  // 1: not preserving
    return error.stdout.toString('utf8');
  }
}

let browser;
let page;
let core;  // the WebAssembly core, as the page's worker runs it
const requests = [];

test.before(async () => {
  core = await require(corePath)();
  browser = await chromium.launch({ executablePath: chromiumPath() });
  const context = await browser.newContext({ acceptDownloads: true });
  await context.setOffline(true);  // the page must need no network at all
  page = await context.newPage();
  page.on('request', (request) => requests.push(request.url()));
  page.on('pageerror', (error) => { throw error; });
  await page.goto('file://' + pagePath);
  await page.waitForSelector('#verdict');
});
test.after(async () => {
  await browser.close();
  fs.rmSync(scratch, { recursive: true, force: true });
});

// Waits for the answer to the current input.
async function answered() {
  await page.waitForFunction(() =>
    !document.querySelector('#status').classList.contains('working') &&
    document.querySelector('#verdict') !== null, null, { timeout: 60000 });
}

async function shownVerdict() {
  return page.evaluate(() => ({
    english: document.querySelector('#verdict-text').textContent,
    hungarian: document.querySelector('#verdict-hu').textContent,
    lost: [...document.querySelectorAll('#lost article')].map((a) =>
      a.querySelector('h4 .mono').textContent),
    lostLines: [...document.querySelectorAll('#lost article h4 .line-link')].map((a) =>
      Number(a.dataset.line)),
    across: [...document.querySelectorAll('#across article')].map((a) => ({
      line: Number(a.querySelector('h4 .line-link').dataset.line),
      steps: a.querySelectorAll('ol.steps li').length,
    })),
    counts: document.querySelector('#counts').textContent,
    status: document.querySelector('#status').textContent,
    forms: [...document.querySelectorAll('#design li.relation .badge')].map((b) =>
      b.textContent),
    schemaKeys: document.querySelector('#design > p').textContent,
  }));
}

// Picks files through the page's file input, and waits until the page has
// read the one named name: the file is read asynchronously, and until then
// the page still shows the answer to the input before.
async function pickFile(files, name) {
  await page.setInputFiles('#file', files);
  await page.waitForFunction((n) =>
    document.querySelector('#input-info').textContent.includes(n), name);
}

async function downloadReport() {
  const [download] = await Promise.all([
    page.waitForEvent('download'),
    page.click('#download-report'),
  ]);
  return fs.readFileSync(await download.path());
}

// The verdict line of a report, decoded.
function reportVerdict(report) {
  const lines = new TextDecoder('iso-8859-2').decode(report).split('\r\n');
  return lines[lines.length - 3];
}

async function checkAgainstCli(input) {
  await answered();
  const expected = cliReport(input);
  const shown = await shownVerdict();
  assert.equal(shown.hungarian, reportVerdict(expected.report));
  assert.match(shown.english, expected.preserving ? /^Preserving/ : /^Not preserving/);
  // What the page shows is the verdict the core's run returns.
  const ran = core.run(input);
  assert.equal(ran.preserving, expected.preserving);
  assert.equal(shown.hungarian, ran.verdict);
  assert.match(shown.status, ran.preserving ? /^Preserving:/ : /^Not preserving:/);
  assert.deepEqual(await downloadReport(), expected.report);
  // The dependencies shown first are those of the native explanation.
  const explanation = cliExplanation(input);
  const first = (list) => list.slice(0, 50);
  assert.deepEqual(shown.lostLines,
                   first(explanation.dependencies.filter((d) => !d.holds)).map((d) => d.line));
  assert.deepEqual(shown.across, first(explanation.dependencies.filter((d) =>
    d.holds && d.inside === undefined && d.steps.length > 0)).map((d) =>
    ({ line: d.line, steps: d.steps.length })));
  assert.match(shown.counts, new RegExp(
    `^${explanation.counts.dependencies.toLocaleString('en')} ` +
    `dependenc${explanation.counts.dependencies === 1 ? 'y' : 'ies'}: ` +
    `${explanation.counts.hold.toLocaleString('en')} hold${explanation.counts.hold === 1 ? 's' : ''}, ` +
    `${explanation.counts.lost.toLocaleString('en')} lost\\.`));
  // The design part: a form for every component and every added one, the
  // native explanation's, and as many keys of the schema.
  const relations = [...explanation.components,
                     ...(explanation.repair ? explanation.repair.added : [])];
  assert.deepEqual(shown.forms.map((f) => f.split(',')[0].split(' ')[0]),
                   relations.map((r) => r.normal_form));
  assert.equal((shown.schemaKeys.match(/\{/g) || []).length,
               Math.min(explanation.keys.length, 20));
  return shown;
}

test('opens from file:// with the network off and fetches nothing', () => {
  const outside = requests.filter((url) => !/^(file|blob|data):/.test(url));
  assert.deepEqual(outside, []);
});

test('every example through the menu: verdict and report as the tool gives', async () => {
  for (const name of examples) {
    await page.selectOption('#example', name);
    await checkAgainstCli(fs.readFileSync(path.join(examplesDir, name)));
  }
});

test('every example through the file picker', async () => {
  // A fresh load: Chromium holds back a tab's downloads that follow one
  // another quickly, and the menu's test has just downloaded every report.
  await page.goto('file://' + pagePath);
  await page.waitForSelector('#verdict');
  for (const name of examples) {
    await pickFile(path.join(examplesDir, name), name);
    await checkAgainstCli(fs.readFileSync(path.join(examplesDir, name)));
    assert.match(await page.textContent('#input-info'), new RegExp(name));
  }
});

test('orders: the lost dependency with its counterexample', async () => {
  await page.selectOption('#example', 'orders.txt');
  await answered();
  const shown = await shownVerdict();
  assert.deepEqual(shown.lost, ['Street, City → Zip']);
  const card = page.locator('#lost article').first();
  assert.match(await card.locator('dl').textContent(), /derive\{Street, City\}Missing\{Zip\}/);
  // The tables of the two components that hold attributes of the
  // dependency, as the command line shows them (the other three are
  // counted), and the two full rows, which differ on Zip.
  assert.deepEqual(await card.locator('table caption').allTextContents(),
                   ['R4\u00a0(line\u00a04)', 'R5\u00a0(line\u00a05)', 'The two rows in the join']);
  assert.match(await card.textContent(),
               /Not shown: 3 components that hold no attribute of the dependency\./);
  const rows = await card.locator('table').last().evaluate((table) => {
    const heads = [...table.querySelectorAll('th')].map((th) => th.textContent);
    const cells = [...table.querySelectorAll('tbody tr')].map((tr) =>
      [...tr.querySelectorAll('td')].map((td) => td.textContent));
    return { heads, cells };
  });
  const zip = rows.heads.indexOf('Zip');
  const street = rows.heads.indexOf('Street');
  assert.notEqual(rows.cells[0][zip], rows.cells[1][zip]);
  assert.equal(rows.cells[0][street], rows.cells[1][street]);
});

test('the join and the repaired input, for a lossless and a lossy example', async () => {
  for (const [example, lossless] of [['orders.txt', true], ['assignments.txt', false]]) {
    await page.selectOption('#example', example);
    await answered();
    assert.match(await page.locator('#join').textContent(),
                 lossless ? /LOSSLESS/ : /LOSSY/);
    const [download] = await Promise.all([
      page.waitForEvent('download'),
      page.click('#download-repaired'),
    ]);
    const repaired = fs.readFileSync(await download.path());
    assert.deepEqual(repaired, fs.readFileSync(
      path.join(examplesDir, example.replace(/\.txt$/, '.repaired.txt'))));
    // The repaired input preserves every dependency, by the tool itself.
    assert.equal(cliReport(repaired).preserving, true);
  }
});

test('the SQL script, as the native command writes it for the same file name', async () => {
  await page.selectOption('#example', 'orders.txt');
  await answered();
  const [download] = await Promise.all([
    page.waitForEvent('download'),
    page.click('#download-sql'),
  ]);
  assert.equal(download.suggestedFilename(), 'orders.sql');
  const sql = fs.readFileSync(await download.path());
  assert.deepEqual(sql, execFileSync(explainCommand, ['--sql', 'orders.txt'],
                                     { cwd: examplesDir }));
  assert.match(sql.toString('utf8'), /CREATE VIEW fd_violations_line_11 AS/);
});

test('orders: the design part names the witness of the added component', async () => {
  await page.selectOption('#example', 'orders.txt');
  await answered();
  const design = await page.locator('#design').textContent();
  assert.match(design, /Key: \{Order, Product\}/);
  assert.match(design, /R6, added by the repair: 3NF, not BCNF/);
  assert.match(design, /\{Zip\} → \{City\} holds in R6 but \{Zip\} is not a key of R6, and City is prime/);
});

// The input file of a proposal, as the native explain command writes it.
function cliProposal(input, kind) {
  return execFileSync(explainCommand, ['--propose', kind, '-'], { input });
}

test('the proposals beside the decomposition read, and their input files', async () => {
  await page.selectOption('#example', 'orders.txt');
  await answered();
  const input = fs.readFileSync(path.join(examplesDir, 'orders.txt'));
  const native = cliExplanation(input).proposals;
  const rows = await page.$$eval('#proposals tbody tr', (trs) => trs.map((tr) =>
    [tr.dataset.row, ...[...tr.querySelectorAll('td')].slice(0, 4).map((td) => td.textContent)]));
  assert.deepEqual(rows, ['read', '3nf', 'bcnf'].map((key) => {
    const row = native[key];
    return [key, String(row.component_count),
            row.preserving ? 'yes' : `no (${row.lost.length} lost)`,
            row.lossless ? 'yes' : 'no', row.lowest_normal_form];
  }));
  assert.match(await page.locator('#proposals').textContent(),
               /The BCNF decomposition loses line 11\./);
  for (const kind of ['3nf', 'bcnf']) {
    const [download] = await Promise.all([
      page.waitForEvent('download'),
      page.click('#download-' + kind),
    ]);
    assert.equal(download.suggestedFilename(), `orders.${kind}.txt`);
    const proposed = fs.readFileSync(await download.path());
    assert.deepEqual(proposed, cliProposal(input, kind));
    // The 3NF synthesis preserves every dependency; the BCNF decomposition
    // of this schema cannot.
    assert.equal(cliReport(proposed).preserving, kind === '3nf');
  }
});

test('timetable: the derivation across two components', async () => {
  await page.selectOption('#example', 'timetable.txt');
  await answered();
  assert.deepEqual((await shownVerdict()).lost, []);
  const card = page.locator('#across article', { hasText: 'Group, Slot → Teacher' });
  const steps = await card.locator('ol.steps li').allTextContents();
  assert.ok(steps.length >= 2, steps.join('\n'));
  assert.ok(steps.some((s) => /^R2 line 2: from \{.*\} gains \{Course\}/.test(s)), steps.join('\n'));
  assert.ok(steps.some((s) => /^R1 line 1: from \{Course\} gains \{Teacher\}/.test(s)), steps.join('\n'));
});

test('a line link selects its line in the input', async () => {
  await page.selectOption('#example', 'orders.txt');
  await answered();
  await page.locator('#lost article h4 .line-link').click();
  const selected = await page.evaluate(() => {
    const area = document.querySelector('#input');
    return area.value.slice(area.selectionStart, area.selectionEnd);
  });
  assert.equal(selected, 'Street,City->Zip');
});

test('the keyboard alone reaches a line link and selects its line', async () => {
  await page.selectOption('#example', 'timetable.txt');
  await answered();
  await page.focus('#download-report');
  // Tab on to the first line link inside the derivation of line 10.
  let focused = '';
  for (let i = 0; i < 20 && !/line 10/.test(focused); ++i) {
    await page.keyboard.press('Tab');
    focused = await page.evaluate(() => document.activeElement.getAttribute('aria-label') || '');
  }
  assert.match(focused, /^Show line 10 in the input/);
  await page.keyboard.press('Enter');
  const selected = await page.evaluate(() => {
    const area = document.querySelector('#input');
    return area.value.slice(area.selectionStart, area.selectionEnd);
  });
  assert.equal(selected, 'Group,Slot->Teacher');
});

test('at a phone\'s width the page scrolls only downwards', async () => {
  await page.setViewportSize({ width: 390, height: 844 });
  try {
    for (const name of ['orders.txt', 'timetable.txt']) {
      await page.selectOption('#example', name);
      await answered();
      const width = await page.evaluate(() => document.documentElement.scrollWidth);
      assert.ok(width <= 390, `${name}: ${width} px wide`);
    }
  } finally {
    await page.setViewportSize({ width: 1280, height: 900 });
  }
});

test('pasted CR LF and a 0x1A byte are read as the tool reads them', async () => {
  const text = 'A,B\r\nB,C\r\n\r\nA->B\r\nB->C\r\nA->C\x1AC->A\r\n';
  await page.fill('#input', '');
  await page.evaluate((pasted) => {
    const area = document.querySelector('#input');
    const data = new DataTransfer();
    data.setData('text/plain', pasted);
    area.focus();
    area.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data,
                                                     bubbles: true, cancelable: true }));
  }, text);
  const shown = await checkAgainstCli(Buffer.from(text, 'latin1'));
  assert.match(shown.english, /^Preserving/);
});

test('an empty input and odd names answer as the tool does', async () => {
  for (const text of ['', '\n', ' A,,B\t\n\nA->\n->B\n ,B->A\n', 'A,B\nC\n\nA,C->A\n']) {
    await page.fill('#input', text);
    await checkAgainstCli(Buffer.from(text));
  }
  // A right side inside the left, with no component holding both.
  assert.deepEqual(await page.locator('#trivial li .mono').allTextContents(), ['A, C → A']);
});

test('a dropped file is read as bytes, names that are not UTF-8 included', async () => {
  // "Név" in ISO-8859-2, and a CR inside a line.
  const input = Buffer.from('N\xE9v,B\r\n\r\nN\xE9v->B\rx\nB->N\xE9v\n', 'latin1');
  await page.evaluate((bytes) => {
    const data = new DataTransfer();
    data.items.add(new File([new Uint8Array(bytes)], 'latin2.txt'));
    for (const type of ['dragenter', 'dragover', 'drop']) {
      window.dispatchEvent(new DragEvent(type, { dataTransfer: data,
                                                 bubbles: true, cancelable: true }));
    }
  }, [...input]);
  await page.waitForFunction(() =>
    document.querySelector('#input-info').textContent.includes('latin2.txt'));
  await checkAgainstCli(input);
  assert.match(await page.textContent('#input-info'), /not UTF-8/);
});

// A wide schema as a dependency discovery tool reports it: 20 components of
// 30 attributes that overlap, 50,000 dependencies inside components, and
// one lost dependency as the very last line (note lies in no component).
function largeInput() {
  let seed = 12345;
  const below = (n) => {
    seed = (Math.imul(seed, 1103515245) + 12345) >>> 0;
    return (seed >>> 8) % n;
  };
  const lines = [];
  const component = (c) => Array.from({ length: 30 }, (_, a) => `attr${c * 25 + a}`);
  for (let c = 0; c < 20; ++c) lines.push(component(c).join(','));
  lines.push('');
  for (let i = 0; i < 50000; ++i) {
    const names = component(below(20));
    lines.push(`${names[below(30)]},${names[below(30)]}->${names[below(30)]}`);
  }
  lines.push('attr0->note');
  return Buffer.from(lines.join('\n') + '\n');
}

test('a 1 MB input with 50,000 dependencies answers while the page stays responsive', async () => {
  const input = largeInput();
  assert.ok(input.length >= 1000000, `${input.length} bytes`);
  await pickFile({ name: 'large.txt', mimeType: 'text/plain',
                                      buffer: input }, 'large.txt');
  await page.waitForFunction(() =>
    document.querySelector('#input-info').textContent.includes('large.txt'));
  // While the worker analyses, the page still runs its own code: a script
  // evaluated now finds the page in its working state and can move focus.
  const during = await page.evaluate(() => {
    const state = document.querySelector('#status').textContent;
    const menu = document.querySelector('#example');
    menu.focus();
    return { state, focused: document.activeElement === menu };
  });
  assert.deepEqual(during, { state: 'working…', focused: true });
  const shown = await checkAgainstCli(input);
  assert.deepEqual(shown.lost, ['attr0 → note']);
  // The lost one is the last line, far outside the lines shown at first.
  await page.locator('#lost article h4 .line-link').click();
  const selected = await page.evaluate(() => {
    const area = document.querySelector('#input');
    return area.value.slice(area.selectionStart, area.selectionEnd);
  });
  assert.equal(selected, 'attr0->note');
  // The kept ones come a page at a time.
  const inside = page.locator('#inside li');
  const first = await inside.count();
  await page.click('#inside button.more');
  await page.waitForFunction((n) => document.querySelectorAll('#inside li').length > n, first);
  assert.ok(first < await inside.count());
  // and the keyboard goes on from the first of them.
  assert.equal(await page.evaluate((n) =>
    document.activeElement === document.querySelectorAll('#inside li')[n], first), true);
});

// A chain of n components that every lost dependency's Z holds whole, and
// k losses b0, t -> qj, where t lies in no component: past the allowance
// for closed Zs, the last of them are told by what no component can gain.
function cannotGainInput(n, k) {
  const lines = [];
  for (let i = 0; i < n; ++i) lines.push(`b${i},b${i + 1}`);
  for (let j = 0; j < k; ++j) lines.push(`q${j},r${j}`);
  lines.push('');
  for (let i = 0; i < n; ++i) lines.push(`b${i}->b${i + 1}`);
  for (let j = 0; j < k; ++j) lines.push(`b0,t->q${j}`);
  return Buffer.from(lines.join('\n') + '\n');
}

test('a loss told by what no component can gain, with rows that differ only there', async () => {
  const k = 120;
  const input = cannotGainInput(40000, k);
  await pickFile({ name: 'cannot-gain.txt', mimeType: 'text/plain',
                                      buffer: input }, 'cannot-gain.txt');
  await answered();
  const lost = page.locator('#lost article');
  while (await lost.count() < k) {
    const before = await lost.count();
    await page.click('#lost button.more');
    await page.waitForFunction((n) =>
      document.querySelectorAll('#lost article').length > n, before);
  }
  const first = await lost.first().textContent();
  assert.match(first, /The components derive/);
  const last = lost.last();
  assert.match(await last.textContent(),
               /No component can derive\{q119\}: every derivation needs \{t\}/);
  // The two rows in the join lead with the missing attribute, the one
  // column where they differ.
  const rows = last.locator('table.rows').last();
  assert.equal(await rows.locator('thead th').first().textContent(), 'q119');
  const second = await rows.locator('tbody tr').nth(1).locator('td').allTextContents();
  assert.equal(second[0], '1');
  assert.ok(second.slice(1).every((v) => v === '0'), second.join(''));
  // The command line tells the same dependency the same way.
  assert.match(cliText(input), /no component can derive q119: every derivation of it needs t/);
});

// k lost dependencies k0,p_j -> p_j+1 whose Zs hold the 40 attributes that
// k0 derives and p_j: the JSON writes all but the first against the first.
function sharedZInput(k) {
  const pool = Array.from({ length: 40 }, (_, i) => `a${i}`);
  const lines = [['k0', ...pool].join(',')];
  for (let j = 0; j <= k; ++j) lines.push(`p${j}`);
  lines.push('', `k0->${pool.join(',')}`);
  for (let j = 0; j < k; ++j) lines.push(`k0,p${j}->p${j + 1}`);
  return Buffer.from(lines.join('\n') + '\n');
}

test('a lost dependency whose Z the JSON writes against an earlier one shows it whole', async () => {
  const k = 18;
  const input = sharedZInput(k);
  const against = cliExplanation(input).dependencies.filter((d) =>
    d.reached_from_line !== undefined);
  assert.equal(against.length, k - 1);
  await pickFile({ name: 'shared-z.txt', mimeType: 'text/plain',
                                      buffer: input }, 'shared-z.txt');
  await checkAgainstCli(input);
  // Each Z as --all writes it, whole.
  const expected = cliExplanation(input, ['--all']).dependencies.filter((d) => !d.holds);
  const lost = page.locator('#lost article');
  assert.equal(await lost.count(), k);
  for (let i = 0; i < k; ++i) {
    const derived = lost.nth(i).locator('dl dd').first();
    const rest = derived.locator('button');
    if (await rest.count() > 0) await rest.click();
    assert.equal(await derived.textContent(), `{${expected[i].reached.join(', ')}}`);
    // The second row of the two in the join holds 0 exactly on Z.
    const z = new Set(expected[i].reached);
    const rows = lost.nth(i).locator('table').last();
    const heads = await rows.locator('thead th').allTextContents();
    const second = await rows.locator('tbody tr').nth(1).locator('td').allTextContents();
    assert.deepEqual(second, heads.map((a) => (z.has(a) ? '0' : '1')));
  }
});

// The components and dependencies of a text explanation, with their names
// as shown: {components: [[name, ...], ...], dependencies: {line: "X -> Y"}}.
function cliShown(text) {
  const components = [];
  const dependencies = {};
  // Up to the design part, which names the components too.
  for (const line of text.split('\ndesign:')[0].split('\n')) {
    let m = /^  R\d+ \(line \d+\): (.*)$/.exec(line);
    if (m) components.push(m[1].split(', '));
    m = /^  line (\d+): (.*)$/.exec(line);
    if (m) dependencies[m[1]] = m[2];
  }
  return { components, dependencies };
}

test('names are quoted on the page as on the command line', async () => {
  // A leading double quote, a C1 control at the end, a leading and a
  // trailing no-break space, a leading blank, an ideographic space at the
  // end, a quote inside and a no-break space inside; then the same kinds in
  // ISO-8859-2, where 0xA0 is the no-break space and 0x85 a C1 control.
  const inputs = [
    Buffer.from('"B,x\u0085,\u00a0A, A,Zip\nZip,a"b,B\u00a0,c\u00a0d,E\u3000\n\n' +
                '"B->Zip\n\u00a0A,x\u0085->a"b\nZip->B\u00a0\nB\u00a0->E\u3000\n'),
    Buffer.from('"N\xE9v,x\x85\n\xA0Z,Z\xA0,"N\xE9v\n\n\xA0Z->"N\xE9v\nx\x85->Z\xA0\n',
                'latin1'),
  ];
  for (const input of inputs) {
    await pickFile({ name: 'names.txt', mimeType: 'text/plain',
                                        buffer: input }, 'names.txt');
    await page.waitForFunction(() =>
      document.querySelector('#input-info').textContent.includes('names.txt'));
    await checkAgainstCli(input);
    const expected = cliShown(cliText(input));
    const shown = await page.evaluate(() => ({
      components: [...document.querySelectorAll('#components li')].map((li) =>
        [...li.querySelectorAll('code.name')].map((code) => code.textContent)),
      dependencies: Object.fromEntries([...document.querySelectorAll('#answer article h4, #answer li')]
        .filter((e) => e.querySelector('.mono') && !e.closest('#design'))
        .map((e) => [[...e.querySelectorAll('.line-link')].at(-1).dataset.line,
                     e.querySelector('.mono').textContent])),
    }));
    assert.deepEqual(shown.components, expected.components);
    const arrows = (text) => text.replace(' -> ', ' → ');
    assert.deepEqual(shown.dependencies, Object.fromEntries(
      Object.entries(expected.dependencies).map(([line, text]) => [line, arrows(text)])));
  }
});

// The tables a text explanation shows for the lost dependency on line, by
// their components' numbers, with how many components it leaves out and
// whether it draws the full rows or describes them over all attributes.
function cliTables(text, line) {
  const lines = text.split('\n');
  let at = lines.indexOf(lines.find((l) => l.startsWith(`  line ${line}: `))) + 1;
  const tables = [];
  let hidden = 0;
  let over = null;
  for (; at < lines.length && lines[at].startsWith('    '); ++at) {
    let m = /^        R(\d+)  /.exec(lines[at]);
    if (m) tables.push(Number(m[1]));
    m = /^        \(not shown: (\d+) component/.exec(lines[at]);
    if (m) hidden = Number(m[1]);
    m = /over all (\d+)/.exec(lines[at]);
    if (m) over = Number(m[1]);
  }
  return { tables, hidden, over };
}

test('a lost dependency shows the tables the command line shows, no more', async () => {
  const wide = (prefix, n) => Array.from({ length: n }, (_, i) => `${prefix}${i + 1}`);
  const inputs = [
    // Eight components that hold the missing M: the limit decides alone.
    [...wide('M,P', 8).map((m, i) => `M,P${i + 1}`), 'A,X', '', 'A->X', 'A->M'],
    // Five that hold M, five that hold only A, two wide ones that hold
    // neither and one on which the rows agree, over 25 attributes.
    [...wide('', 5).map((_, i) => `M,P${i + 1}`), ...wide('', 5).map((_, i) => `A,Q${i + 1}`),
     wide('R', 6).join(','), wide('S', 6).join(','), 'A,X', '', 'A->X', 'A->M'],
  ].map((lines) => Buffer.from(lines.join('\n') + '\n'));
  const seen = [];
  for (const input of inputs) {
    await pickFile({ name: 'tables.txt', mimeType: 'text/plain',
                                        buffer: input }, 'tables.txt');
    await page.waitForFunction(() =>
      document.querySelector('#input-info').textContent.includes('tables.txt'));
    await checkAgainstCli(input);
    const text = cliText(input);
    const lostLine = Number(/^  line (\d+): A -> M$/m.exec(text)[1]);
    const expected = cliTables(text, lostLine);
    seen.push(expected);
    const card = page.locator('#lost article').first();
    const captions = await card.locator('table caption').allTextContents();
    const tables = captions.filter((c) => /^R\d+\u00a0/.test(c)).map((c) => Number(/^R(\d+)/.exec(c)[1]));
    assert.deepEqual(tables, expected.tables);
    const note = /Not shown: (\d+) component/.exec(await card.textContent());
    assert.equal(note ? Number(note[1]) : 0, expected.hidden);
    if (expected.over === null) {
      assert.equal(captions.at(-1), 'The two rows in the join');
    } else {
      assert.equal(await card.locator('table').last().locator('th').count(), core.mostColumns);
      assert.match(captions.at(-1), new RegExp(`\\(${core.mostColumns} of ${expected.over} attributes\\)`));
    }
  }
  // Both inputs reach the limit, the second with more columns than drawn.
  assert.deepEqual(seen.map((e) => e.tables.length), [core.mostTables, core.mostTables]);
  assert.deepEqual(seen.map((e) => e.over), [null, 25]);
});
