// Drives fdpreserve.html in headless Chromium on what a new user meets
// first: the warnings on the input, the repair's and the lossy join's
// wording and evidence, the tables at a phone's width, the file label and
// the downloads after typing, pasted CR bytes, and very long names.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { chromium } = require('playwright-core');
const chromiumPath = require('../chromium_path');
const { built } = require('../built_paths');

const pagePath = built('FDPRESERVE_PAGE', 'build-web/web/fdpreserve.html');
const cli = built('FDPRESERVE_CLI', 'build/fdpreserve');
const explainCommand = built('FDPRESERVE_EXPLAIN', 'build/fdpreserve-explain');

// The warnings fdpreserve-explain gives on input, without its prefix.
function cliWarnings(input) {
  const run = spawnSync(explainCommand, ['-'], { input });
  return run.stderr.toString('utf8').split('\n').filter((l) => l !== '')
    .map((l) => l.replace(/^fdpreserve-explain: /, ''));
}
// The text explanation of input.
function cliText(input) {
  return spawnSync(explainCommand, ['-'], { input, maxBuffer: 1 << 28 }).stdout.toString('utf8');
}
// The report fdpreserve writes for input.
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'fdpreserve-contact-'));
function cliReport(input) {
  const inputPath = path.join(scratch, 'input');
  const reportPath = path.join(scratch, 'report');
  fs.writeFileSync(inputPath, input);
  execFileSync(cli, [inputPath, reportPath]);
  return fs.readFileSync(reportPath).toString('latin1');
}

let browser;
let page;
test.before(async () => {
  browser = await chromium.launch({ executablePath: chromiumPath() });
  const context = await browser.newContext({ acceptDownloads: true });
  page = await context.newPage();
  page.on('pageerror', (error) => { throw error; });
  await page.goto('file://' + pagePath);
  await page.waitForSelector('#verdict');
});
test.after(async () => {
  await browser.close();
  fs.rmSync(scratch, { recursive: true, force: true });
});

async function answered() {
  await page.waitForFunction(() =>
    !document.querySelector('#status').classList.contains('working') &&
    document.querySelector('#verdict') !== null, null, { timeout: 60000 });
}
// Types text as a user would: the text area's input event follows.
async function typed(text) {
  await page.fill('#input', text);
  await answered();
}
async function pickFile(name, buffer) {
  await page.setInputFiles('#file', { name, mimeType: 'text/plain', buffer });
  await page.waitForFunction((n) =>
    document.querySelector('#input-info').textContent.includes(n), name);
  await answered();
}
async function downloaded(selector) {
  const [download] = await Promise.all([page.waitForEvent('download'), page.click(selector)]);
  return { name: download.suggestedFilename(), bytes: fs.readFileSync(await download.path()) };
}
async function shownWarnings() {
  return page.evaluate(() => [...document.querySelectorAll('#warnings li')].map((li) =>
    li.textContent));
}

test('the warnings on the input are those of the command line, with their lines', async () => {
  const inputs = [
    Buffer.from('Order, Customer\n\nOrder->Customer\n'),
    Buffer.from('\xEF\xBB\xBFA,B\n\nA->B\n', 'latin1'),
    Buffer.from('N\xc3\xa9v,A\u200b\nN\xe9v,A\n\nA->B->C\n', 'latin1'),
  ];
  for (const input of inputs) {
    await pickFile('warned.txt', input);
    const want = cliWarnings(input);
    assert.ok(want.length > 0);
    assert.deepEqual(await shownWarnings(), want);
  }
  // The names are told apart on the page as on the command line.
  assert.ok((await shownWarnings()).some((w) => w.includes("'N\\xe9v'")));
  // None for an input that needs none.
  await page.selectOption('#example', 'orders.txt');
  await answered();
  assert.equal(await page.locator('#warnings').count(), 0);
  // Past ten, a count.
  let many = '';
  for (let k = 0; k < 25; ++k) many += `A${k}, B\n`;
  await typed(many);
  assert.equal((await shownWarnings()).length, 10);
  assert.match(await page.locator('#warnings').textContent(), /15 more warnings not shown\./);
});

test('a lossy but preserving input is told so, and the key component by what it does', async () => {
  await typed('A,B\nC,D\n\nA->B\nC->D\n');
  const headline = await page.locator('#repair-headline').textContent();
  assert.equal(headline, 'Every dependency is already preserved. Adding this component ' +
               'makes the join lossless:');
  assert.match(await page.locator('#repair li').first().textContent(),
               /^\{A, C\} holds a key of all the attributes: it makes the join lossless$/);
  // A lost dependency's component says which line it mends.
  await page.selectOption('#example', 'orders.txt');
  await answered();
  assert.equal(await page.locator('#repair-headline').textContent(),
               'Adding this component preserves every dependency and keeps the join lossless:');
  assert.match(await page.locator('#repair li').first().textContent(),
               /preserves the dependency of line 11$/);
});

test('a lossy join shows the final tableau the command line shows', async () => {
  // The last two have columns that hold one value in every row, which the
  // JSON writes once: B follows from nothing, and every row holds A.
  for (const input of [fs.readFileSync(path.join(__dirname, '../../examples/assignments.txt')),
                       Buffer.from('A,B\nC,D\nE\n\nA->B\nC->D\nB->E\n'),
                       Buffer.from('A,B\nA,C\nD\n\n->E\nE->B\nA->F\n'),
                       Buffer.from('A,B\nA,C\n\nB->D\n')]) {
    await pickFile('lossy.txt', input);
    // The command line's tables: header lines and rows of numbers.
    const text = cliText(input);
    const block = text.slice(text.indexOf('the final tableau'), text.indexOf('The tableau is'));
    const want = [];
    for (const line of block.split('\n')) {
      if (/^    R\d+  /.test(line)) want.push([]);
      else if (/^     +\d/.test(line)) want.at(-1).push(line.trim().split(/\s+/).map(Number));
    }
    const shown = await page.evaluate(() => [...document.querySelectorAll('#tableau table')]
      .map((t) => [...t.querySelectorAll('tbody tr')].map((tr) =>
        [...tr.querySelectorAll('td')].map((td) => Number(td.textContent)))));
    assert.ok(want.length > 0);
    assert.deepEqual(shown, want);
  }
});

test('at 390 pixels the column that breaks the dependency is in sight, and a wide table says it scrolls', async () => {
  await page.setViewportSize({ width: 390, height: 844 });
  try {
    await page.selectOption('#example', 'orders.txt');
    await answered();
    const card = page.locator('#lost article').first();
    const full = card.locator('.table-wrap').last();
    assert.equal(await full.locator('th').first().textContent(), 'Zip');
    const sight = await full.evaluate((wrap) => {
      const box = wrap.getBoundingClientRect();
      const cell = wrap.querySelector('td.differs').getBoundingClientRect();
      return { inside: cell.right <= box.right && cell.left >= box.left,
               scrolls: wrap.classList.contains('scrolls'),
               wider: wrap.scrollWidth > wrap.clientWidth,
               cue: getComputedStyle(wrap.querySelector('.scroll-cue')).display };
    });
    assert.ok(sight.inside);
    assert.ok(sight.wider, 'the full rows of orders are wider than a phone');
    assert.ok(sight.scrolls);
    assert.notEqual(sight.cue, 'none');
    // The page itself still scrolls only downwards.
    assert.ok(await page.evaluate(() => document.documentElement.scrollWidth) <= 390);
  } finally {
    await page.setViewportSize({ width: 1280, height: 900 });
  }
  // At a desktop's width the same table fits and shows no cue.
  await page.selectOption('#example', 'lost-dependency.txt');
  await answered();
  assert.equal(await page.locator('#lost .table-wrap.scrolls').count(), 0);
});

test('typed input is named as the user\'s own, and nothing to repair offers no repaired input', async () => {
  await page.selectOption('#example', 'orders.txt');
  await answered();
  assert.match(await page.locator('#input-info').textContent(), /^orders\.txt/);
  await typed('A,B\nB,C\n\nA->B\nA->C\n');
  assert.match(await page.locator('#input-info').textContent(), /^input\.txt/);
  const report = await downloaded('#download-report');
  assert.equal(report.name, 'input.report');
  assert.equal(report.bytes.toString('latin1'), cliReport('A,B\nB,C\n\nA->B\nA->C\n'));
  assert.equal((await downloaded('#download-repaired')).name, 'input.repaired.txt');
  // One holds, one is lost; and one dependency is one.
  await typed('A,B\n\nA->B\n');
  assert.match(await page.locator('#counts').textContent(), /^1 dependency: 1 holds, 0 lost\./);
  await typed('A,B\nB,C\n\nA->B\nA->C\n');
  assert.match(await page.locator('#counts').textContent(), /^2 dependencies: 1 holds, 1 lost\./);
  await page.selectOption('#example', 'library.txt');
  await answered();
  assert.equal(await page.locator('#download-repaired').count(), 0);
});

test('a lone CR, pasted or read from a file, is shown as what it is read as, before and after a key', async () => {
  const input = 'A,B\rC\nD\n\nA->B\rC\n';
  const want = cliReport(Buffer.from(input, 'latin1'));
  // A key typed and taken back: the answer must not change under the user.
  async function keyAndBack() {
    await page.press('#input', 'End');
    await page.keyboard.type(' ');
    await page.keyboard.press('Backspace');
    await answered();
    assert.equal((await downloaded('#download-report')).bytes.toString('latin1'), want);
  }
  await page.fill('#input', '');
  await page.evaluate((text) => {
    const area = document.querySelector('#input');
    const data = new DataTransfer();
    data.setData('text/plain', text);
    area.focus();
    area.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data,
                                                     bubbles: true, cancelable: true }));
  }, input);
  await answered();
  assert.equal(await page.inputValue('#input'), 'A,B\u240dC\nD\n\nA->B\u240dC\n');
  assert.equal((await downloaded('#download-report')).bytes.toString('latin1'), want);
  // The line links find the lines the tool numbers.
  await page.click('#components .line-link[data-line="2"]');
  const selected = await page.evaluate(() => {
    const area = document.querySelector('#input');
    return area.value.slice(area.selectionStart, area.selectionEnd);
  });
  assert.equal(selected, 'D');
  await keyAndBack();
  await pickFile('cr.txt', Buffer.from(input, 'latin1'));
  assert.equal(await page.inputValue('#input'), 'A,B\u240dC\nD\n\nA->B\u240dC\n');
  assert.match(await page.locator('#input-info').textContent(), /a CR inside a line, shown as \u240d/);
  await keyAndBack();
});

test('the large-input note goes with the large input', async () => {
  let large = 'A,B\n\n';
  while (large.length < 300 * 1024) large += 'A->B\n';
  await pickFile('large.txt', Buffer.from(large));
  const note = page.locator('#input-info + p.info span');
  assert.match(await note.textContent(), /A large input/);
  await page.selectOption('#example', 'walkthrough.txt');
  await answered();
  assert.equal(await note.textContent(), '');
});

test('a name of 200,000 characters leaves the answer its width, whole on hover', async () => {
  const name = 'N'.repeat(200000);
  await typed(`${name},B\n\n${name}->B\nB->C\n`);
  const widths = await page.evaluate(() => ({
    page: document.documentElement.scrollWidth,
    answer: document.querySelector('#answer').scrollWidth,
    view: window.innerWidth,
  }));
  assert.ok(widths.page <= widths.view, JSON.stringify(widths));
  assert.ok(widths.answer <= widths.view, JSON.stringify(widths));
  const title = await page.locator('#components code.name').first().getAttribute('title');
  assert.equal(title.length, 200000);
});
