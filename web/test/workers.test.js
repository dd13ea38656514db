// Drives the page in headless Chromium through what its worker does with a
// long analysis and with one that runs out of memory: a new input answers
// at once instead of after the old one, and an input too large for the
// core's memory says so instead of showing a cut-short answer.
//
// FDPRESERVE_PAGE: the built page (default ../../build-web/web/fdpreserve.html)
// FDPRESERVE_SMALL_MEMORY_PAGE: the page built with the core's test build of
//                  64 MB (default
//                  ../../build-web/web/fdpreserve-small-memory.html)
// CHROMIUM:        the browser (default: chromium on PATH)
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { chromium } = require('playwright-core');
const chromiumPath = require('../chromium_path');
const { root, built } = require('../built_paths');

const pagePath = built('FDPRESERVE_PAGE', 'build-web/web/fdpreserve.html');
const smallMemoryPagePath = built('FDPRESERVE_SMALL_MEMORY_PAGE',
                                  'build-web/web/fdpreserve-small-memory.html');
const examplesDir = path.join(root, 'examples');

const MEMORY = 'this input needs more memory than the page has; use fdpreserve-explain';

// A chain of n components a_i,a_i+1 with the dependencies a_i->a_i+1, and
// one component z apart: preserving, and the join is lossy.
function chain(n) {
  const lines = [];
  for (let i = 0; i < n; ++i) lines.push(`a${i},a${i + 1}`);
  lines.push('z', '');
  for (let i = 0; i < n; ++i) lines.push(`a${i}->a${i + 1}`);
  return Buffer.from(lines.join('\n') + '\n');
}

// k components that share the attribute k, and k -> d0, ..., d(m - 1):
// every two rows of the chase agree on k, and it fills k x m cells (270 MB
// of the command's memory at 3,000 and 1,000).
function sharedKey(k, m) {
  const lines = [];
  for (let i = 0; i < k; ++i) lines.push(`k,c${i}`);
  lines.push('');
  const right = [];
  for (let j = 0; j < m; ++j) right.push(`d${j}`);
  lines.push(`k->${right.join(',')}`);
  return Buffer.from(lines.join('\n') + '\n');
}

// n components a_i,a_i+1,p_i in a chain, each p_i derivable only with s,
// which no component holds: the Z of every lost a_i,s->p_i holds the rest of
// the chain, which the JSON writes against an earlier one's, and the repair
// tests the chain again for every component it adds, which takes the
// command half a minute at 4,000.
function cousin(n) {
  const lines = [];
  for (let i = 0; i < n; ++i) lines.push(`a${i},a${i + 1},p${i}`);
  lines.push('');
  for (let i = 0; i < n; ++i) lines.push(`a${i}->a${i + 1}`, `a${i},s->p${i}`);
  lines.push(`a0->a${n}`);
  return Buffer.from(lines.join('\n') + '\n');
}

// Two such chains of n, a and b, whose lost dependencies take turns: no Z
// is near the one before, so the JSON writes every Z whole (22 MB at 1,500,
// in 34 MB of the command's memory).
function cousins(n) {
  const lines = [];
  for (let i = 0; i < n; ++i) lines.push(`a${i},a${i + 1},p${i}`, `b${i},b${i + 1},q${i}`);
  lines.push('');
  for (let i = 0; i < n; ++i) lines.push(`a${i}->a${i + 1}`, `b${i}->b${i + 1}`);
  for (let i = 0; i < n; ++i) lines.push(`a${i},s->p${i}`, `b${i},s->q${i}`);
  return Buffer.from(lines.join('\n') + '\n');
}

let browser;
test.before(async () => {
  browser = await chromium.launch({ executablePath: chromiumPath() });
});
test.after(async () => {
  await browser.close();
});

// A fresh page opened from file://, with the workers it starts, in order,
// and its uncaught errors.
async function open(file) {
  const context = await browser.newContext({ acceptDownloads: true });
  const page = await context.newPage();
  const workers = [];
  const errors = [];
  page.on('worker', (worker) => workers.push(worker));
  page.on('pageerror', (error) => errors.push(error));
  await page.goto('file://' + file);
  await page.waitForSelector('#verdict');
  return { page, workers, errors };
}

async function setFile(page, name, buffer) {
  await page.setInputFiles('#file', { name, mimeType: 'text/plain', buffer });
  await page.waitForFunction((file) =>
    document.querySelector('#input-info').textContent.includes(file), name);
}

// Waits, at most timeout ms, for the page to finish working, and gives
// what it shows.
async function settled(page, timeout) {
  await page.waitForFunction(() =>
    !document.querySelector('#status').classList.contains('working'), null, { timeout });
  return page.evaluate(() => ({
    status: document.querySelector('#status').textContent,
    answer: document.querySelector('#answer').textContent,
    verdict: document.querySelector('#verdict-text')?.textContent,
    lost: [...document.querySelectorAll('#lost article h4 .mono')].map((e) => e.textContent),
    info: document.querySelector('#input-info').textContent,
  }));
}

test('an input too large for the core\'s memory says so, and the page goes on', async () => {
  const { page, errors } = await open(smallMemoryPagePath);
  try {
    // In 64 MB the first outgrows the string stream the explanation is
    // written into (8 MB and more), the second runs out in the analysis.
    for (const [name, input] of [['cousins', cousins(1500)],
                                 ['sharedKey', sharedKey(3000, 1000)]]) {
      await setFile(page, `${name}.txt`, input);
      const shown = await settled(page, 60000);
      assert.ok(shown.answer.includes(MEMORY), `${name}: ${shown.answer}`);
      assert.doesNotMatch(shown.answer, /JSON|position|Unexpected/, name);
      assert.equal(shown.verdict, undefined);
    }
    // The next input is answered in full.
    await page.selectOption('#example', 'orders.txt');
    const shown = await settled(page, 30000);
    assert.deepEqual(shown.lost, ['Street, City → Zip']);
    assert.ok(!shown.answer.includes(MEMORY));
    // The same core answers an input it has the memory for.
    await setFile(page, 'chain500.txt', chain(500));
    assert.match((await settled(page, 60000)).verdict, /^Preserving/);
    assert.deepEqual(errors, []);
  } finally {
    await page.context().close();
  }
});

// The cousin chain of 5,000 takes the page well over half a minute, far
// longer than the timeouts below.
const LONG = 5000;
const QUICK = 15000;

test('a new input during a long analysis is answered at once, and the old answer never comes', async () => {
  const { page, workers, errors } = await open(pagePath);
  try {
    await setFile(page, 'long.txt', cousin(LONG));
    // Well inside the long analysis, choose an example.
    await page.waitForTimeout(1000);
    const busy = workers.at(-1);
    const closed = new Promise((resolve) => busy.once('close', resolve));
    await page.selectOption('#example', 'orders.txt');
    let shown = await settled(page, QUICK);
    assert.deepEqual(shown.lost, ['Street, City → Zip']);
    assert.match(shown.info, /^orders\.txt/);
    // The worker with the long analysis is gone, so its answer cannot
    // replace this one.
    await Promise.race([closed, page.waitForTimeout(QUICK).then(() => {
      throw new Error('the worker with the long analysis is still running');
    })]);
    // The repaired input comes from the worker that answered.
    const [download] = await Promise.all([
      page.waitForEvent('download', { timeout: QUICK }),
      page.click('#download-repaired'),
    ]);
    assert.deepEqual(fs.readFileSync(await download.path()),
                     fs.readFileSync(path.join(examplesDir, 'orders.repaired.txt')));

    // Again, with an input whose kept dependencies come a page at a time:
    // the next page, too, comes from the worker that answered.
    await setFile(page, 'long.txt', cousin(LONG));
    await page.waitForTimeout(1000);
    await setFile(page, 'medium.txt', chain(120));
    shown = await settled(page, QUICK);
    assert.match(shown.verdict, /^Preserving/);
    assert.match(shown.status, /^Preserving: 0 of 120 dependencies lost/);
    const inside = page.locator('#inside li');
    const first = await inside.count();
    await page.click('#inside button.more');
    await page.waitForFunction((n) => document.querySelectorAll('#inside li').length > n,
                               first, { timeout: QUICK });
    assert.deepEqual(errors, []);
  } finally {
    await page.context().close();
  }
});
