// The page's worker: runs the core (the script in front of this one defines
// FdPreserveCore) on the input's bytes, away from the page's thread.
// Message in: {id, bytes: ArrayBuffer}. Message out: {id, explanation
// (the parsed JSON), report: ArrayBuffer, ms} or {id, error}.
'use strict';

const corePromise = FdPreserveCore();

self.onmessage = async (event) => {
  const { id, bytes } = event.data;
  try {
    const core = await corePromise;
    const started = performance.now();
    const input = new Uint8Array(bytes);
    const json = core.explainJson(input);
    const report = core.report(input);
    const explanation = JSON.parse(new TextDecoder('utf-8').decode(json));
    const ms = performance.now() - started;
    self.postMessage({ id, explanation, report: report.buffer, ms },
                     [report.buffer]);
  } catch (error) {
    self.postMessage({ id, error: String(error && error.message || error) });
  }
};
