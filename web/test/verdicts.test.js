// Runs the WebAssembly build of the core under node on the property test's
// random cases and on raw input files drawn byte by byte, and compares every
// verdict, report and JSON explanation with the native build's, as written
// by fdpreserve_verdict_cases.
//
// FDPRESERVE_CORE:  the WebAssembly build's script
//                   (default ../../build-web/web/fdpreserve_core.js)
// FDPRESERVE_CASES: the native case writer
//                   (default ../../build/fdpreserve_verdict_cases)
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const { built } = require('../built_paths');

const corePath = built('FDPRESERVE_CORE', 'build-web/web/fdpreserve_core.js');
const casesProgram = built('FDPRESERVE_CASES', 'build/fdpreserve_verdict_cases');
const COUNT = 20000;
const SEED = 20261220;

// The cases as {preserving, input, report, json}, parsed from the writer's
// output.
function readCases(data) {
  const cases = [];
  let at = 0;
  while (at < data.length) {
    const end = data.indexOf(0x0a, at);
    const [verdict, ...sizes] =
      data.subarray(at, end).toString('latin1').split(' ').map(Number);
    const parts = [];
    at = end + 1;
    for (const size of sizes) {
      parts.push(data.subarray(at, at + size));
      at += size;
    }
    const [input, report, json] = parts;
    cases.push({ preserving: verdict === 1, input, report, json });
  }
  return cases;
}

test('the WebAssembly core answers every random input byte for byte as the native build does', async () => {
  const cases = readCases(execFileSync(casesProgram, [String(COUNT), String(SEED)],
                                       { maxBuffer: 1 << 28 }));
  assert.equal(cases.length, 2 * COUNT);
  const core = await require(corePath)();
  let preserving = 0;
  for (const [n, c] of cases.entries()) {
    const what = `input ${n} of seed ${SEED}:\n${JSON.stringify(c.input.toString('latin1'))}`;
    assert.deepEqual(Buffer.from(core.report(c.input)), c.report, what);
    // The run the page shows: its verdict, and the report's verdict line.
    const ran = core.run(c.input);
    assert.deepEqual(Buffer.from(ran.report), c.report, what);
    assert.equal(ran.preserving, c.preserving, what);
    assert.equal(ran.verdict, c.preserving ? 'függőségőrző' : 'nem függőségőrző', what);
    const json = Buffer.from(core.explainJson(c.input));
    assert.deepEqual(json, c.json, what);
    assert.equal(JSON.parse(json.toString('utf8')).verdict,
                 c.preserving ? 'preserving' : 'not preserving', what);
    if (c.preserving) ++preserving;
  }
  // Both verdicts must be drawn for the comparison to mean anything.
  assert.ok(preserving > 0 && preserving < 2 * COUNT);
});
