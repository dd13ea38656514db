// The page's worker: runs the core (the script in front of this one defines
// FdPreserveCore) on the input's bytes, away from the page's thread, and
// keeps the explanation, handing the page only what it shows.
//
// {type: 'analyse', id, bytes: ArrayBuffer} is answered by {type: 'answer',
// id, explanation, groups, report: ArrayBuffer, ms}: explanation is the JSON
// document without its dependencies, groups holds for 'lost', 'across',
// 'inside' (kept inside one component) and 'trivial' (a right side inside
// the left, in no single component with it) the total, the page size and the
// first page of dependencies. {type: 'more', id, group, from} is answered by
// {type: 'more', id, group, from, items}. {type: 'repaired', id, bytes} is
// answered by {type: 'repaired', id, repaired: ArrayBuffer}, the repaired
// input. A failure is answered by {id, error}.
'use strict';

// Dependencies a page; a lost one shows much more than a kept one.
const PAGE = { lost: 20, across: 50, inside: 50, trivial: 50 };
const corePromise = FdPreserveCore();
let latest = { id: 0, groups: null };

function grouped(dependencies) {
  const groups = { lost: [], across: [], inside: [], trivial: [] };
  for (const d of dependencies) {
    if (!d.holds) groups.lost.push(d);
    else if (d.inside !== undefined) groups.inside.push(d);
    else if (d.steps.length === 0) groups.trivial.push(d);
    else groups.across.push(d);
  }
  return groups;
}

self.onmessage = async (event) => {
  const message = event.data;
  const { id } = message;
  try {
    if (message.type === 'more') {
      if (id !== latest.id) return;
      const items = latest.groups[message.group].slice(
        message.from, message.from + PAGE[message.group]);
      self.postMessage({ type: 'more', id, group: message.group,
                         from: message.from, items });
      return;
    }
    const core = await corePromise;
    if (message.type === 'repaired') {
      const repaired = core.repairedInput(new Uint8Array(message.bytes));
      self.postMessage({ type: 'repaired', id, repaired: repaired.buffer },
                       [repaired.buffer]);
      return;
    }
    const started = performance.now();
    const input = new Uint8Array(message.bytes);
    const json = core.explainJson(input);
    const report = core.report(input);
    const explanation = JSON.parse(new TextDecoder('utf-8').decode(json));
    const groups = grouped(explanation.dependencies);
    delete explanation.dependencies;
    latest = { id, groups };
    const heads = {};
    for (const [name, list] of Object.entries(groups)) {
      heads[name] = { total: list.length, page: PAGE[name],
                      items: list.slice(0, PAGE[name]) };
    }
    const ms = performance.now() - started;
    self.postMessage({ type: 'answer', id, explanation, groups: heads,
                       report: report.buffer, ms }, [report.buffer]);
  } catch (error) {
    self.postMessage({ id, error: String((error && error.message) || error) });
  }
};
