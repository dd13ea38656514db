// The page's worker: runs the core (the script in front of this one defines
// FdPreserveCore) on the input's bytes, away from the page's thread, and
// keeps the explanation, handing the page only what it shows.
//
// {type: 'analyse', id, bytes: ArrayBuffer} is answered by {type: 'answer',
// id, explanation, groups, report: ArrayBuffer, verdict, limits, ms}:
// explanation is the JSON document without its dependencies, with shown
// beside attributes: each name as the text output shows it; groups holds
// for 'lost', 'across', 'inside' (kept inside one component) and 'trivial'
// (a right side inside the left, in no single component with it) the total,
// the page size and the first page of dependencies, a lost one with its Z
// whole as reached and the rows and tables of its counterexample (see
// reachedAgainst, counterexampleRows and counterexampleTables); verdict is
// {preserving, line}, the verdict of fdpreserve's run and its report's
// verdict line; limits is {columns}, the most attributes the full rows are
// drawn with. {type: 'more', id, group, from} is answered by
// {type: 'more', id, group, from, items}. {type: 'repaired', id, bytes} is
// answered by {type: 'repaired', id, repaired: ArrayBuffer}, the repaired
// input. {type: 'proposed', id, kind, bytes}, kind '3nf' or 'bcnf', is
// answered by {type: 'proposed', id, kind, proposed: ArrayBuffer}, the input
// file of that proposal. A failure is answered by {type: 'answer', 'more',
// 'repaired' or 'proposed', id, error, code}: code is 'memory' where the
// core ran out of memory.
'use strict';

// Dependencies a page; a lost one shows much more than a kept one.
const PAGE = { lost: 20, across: 50, inside: 50, trivial: 50 };
const corePromise = FdPreserveCore();
let latest = { id: 0, groups: null, attributes: null, reached: null, tables: null };

function grouped(dependencies) {
  const groups = { lost: [], across: [], inside: [], trivial: [] };
  for (const d of dependencies) {
    if (!d.holds) groups.lost.push(d);
    else if (d.inside !== undefined) groups.inside.push(d);
    else if (d.steps_omitted) groups.across.push(d);
    else if (d.steps.length === 0) groups.trivial.push(d);
    else groups.across.push(d);
  }
  return groups;
}

// A function that gives a lost dependency the components whose tables its
// counterexample shows, as the text output chooses them: {shown: the
// components' indices in input order, more: those of the same kinds left
// out, apart: those that hold no attribute of the dependency, agreeing:
// those on which the two rows agree}.
function counterexampleTables(core, explanation) {
  const index = new Map(explanation.attributes.map((a, i) => [a, i]));
  const kinds = { missing: 2, dependency: 1 };
  return (d, rows) => {
    const differs = rows[1];
    const marks = new Map();
    for (const a of [...d.left, ...d.right]) marks.set(a, kinds.dependency);
    for (const a of d.missing) marks.set(a, kinds.missing);
    const byKind = { missing: [], other: [], apart: [], agreeing: [] };
    explanation.components.forEach((c, k) => {
      let differ = false;
      let touches = 0;
      for (const a of c.attributes) {
        differ = differ || differs[index.get(a)] === '1';
        touches = Math.max(touches, marks.get(a) || 0);
      }
      byKind[!differ ? 'agreeing' : touches === 0 ? 'apart'
             : touches === kinds.missing ? 'missing' : 'other'].push(k);
    });
    const { missing, other } = byKind;
    const missingShown = core.missingTablesShown(missing.length, other.length);
    const otherShown = Math.min(other.length, core.mostTables - missingShown);
    return {
      shown: missing.slice(0, missingShown).concat(other.slice(0, otherShown))
        .sort((a, b) => a - b),
      more: missing.length - missingShown + other.length - otherShown,
      apart: byKind.apart.length,
      agreeing: byKind.agreeing.length,
    };
  };
}

// A function that gives a lost dependency whose Z the JSON writes as what
// it adds to and lacks of the Z of an earlier lost dependency, the one of
// line reached_from_line, written whole, its Z whole, as the page shows it,
// in the order of the attributes. Only the dependencies of a page are
// rebuilt, each in the time of its Z and its base.
function reachedAgainst(explanation, lost) {
  const index = new Map(explanation.attributes.map((a, i) => [a, i]));
  const whole = new Map();
  for (const d of lost) if (d.reached) whole.set(d.line, d.reached);
  return (d) => {
    const minus = new Set(d.reached_minus);
    const kept = whole.get(d.reached_from_line).filter((a) => !minus.has(a));
    // Both lists are in the order of the attributes: merge them.
    const z = [];
    let k = 0;
    for (const a of d.reached_plus) {
      while (k < kept.length && index.get(kept[k]) < index.get(a)) z.push(kept[k++]);
      z.push(a);
    }
    while (k < kept.length) z.push(kept[k++]);
    return z;
  };
}

// The two rows of a lost dependency's counterexample, as strings over the
// attributes, which the JSON leaves out: the first 0 in every attribute, the
// second 0 in those the components derive and 1 in the others: in the
// missing ones only, when Z is every attribute but those.
function counterexampleRows(attributes, d) {
  const second = d.reached_all_but_missing
    ? ((missing) => (a) => (missing.has(a) ? '1' : '0'))(new Set(d.missing))
    : ((reached) => (a) => (reached.has(a) ? '0' : '1'))(new Set(d.reached));
  return ['0'.repeat(attributes.length), attributes.map(second).join('')];
}

// The items of a page of a group, a lost dependency with its Z whole, its
// rows and its tables.
function pageOf(group, from) {
  const items = latest.groups[group].slice(from, from + PAGE[group]);
  return group === 'lost'
    ? items.map((given) => {
      const d = { ...given };
      if (d.reached_from_line !== undefined) {
        d.reached = latest.reached(given);
        delete d.reached_from_line;
        delete d.reached_plus;
        delete d.reached_minus;
      }
      const rows = counterexampleRows(latest.attributes, d);
      return { ...d, rows, tables: latest.tables(d, rows) };
    }) : items;
}

self.onmessage = async (event) => {
  const message = event.data;
  const { id } = message;
  try {
    if (message.type === 'more') {
      if (id !== latest.id) return;
      const items = pageOf(message.group, message.from);
      self.postMessage({ type: 'more', id, group: message.group,
                         from: message.from, items });
      return;
    }
    const core = await corePromise;
    if (message.type === 'sql') {
      const sql = core.sqlScript(new Uint8Array(message.bytes), message.name);
      self.postMessage({ type: 'sql', id, sql: sql.buffer }, [sql.buffer]);
      return;
    }
    if (message.type === 'repaired') {
      const repaired = core.repairedInput(new Uint8Array(message.bytes));
      self.postMessage({ type: 'repaired', id, repaired: repaired.buffer },
                       [repaired.buffer]);
      return;
    }
    if (message.type === 'proposed') {
      const proposed = core.proposedInput(new Uint8Array(message.bytes), message.kind);
      self.postMessage({ type: 'proposed', id, kind: message.kind,
                         proposed: proposed.buffer }, [proposed.buffer]);
      return;
    }
    const started = performance.now();
    const input = new Uint8Array(message.bytes);
    const json = core.explainJson(input);
    const { report, preserving, verdict } = core.run(input);
    const explanation = JSON.parse(new TextDecoder('utf-8').decode(json));
    // The names in the JSON are UTF-8, which the core shows as it shows the
    // bytes they were read from.
    explanation.shown = explanation.attributes.map((name) => core.shownName(name));
    const groups = grouped(explanation.dependencies);
    delete explanation.dependencies;
    latest = { id, groups, attributes: explanation.attributes,
               reached: reachedAgainst(explanation, groups.lost),
               tables: counterexampleTables(core, explanation) };
    const heads = {};
    for (const [name, list] of Object.entries(groups)) {
      heads[name] = { total: list.length, page: PAGE[name], items: pageOf(name, 0) };
    }
    const ms = performance.now() - started;
    self.postMessage({ type: 'answer', id, explanation, groups: heads,
                       report: report.buffer, verdict: { preserving, line: verdict },
                       limits: { columns: core.mostColumns }, ms },
                     [report.buffer]);
  } catch (error) {
    self.postMessage({ type: message.type === 'analyse' ? 'answer' : message.type, id,
                       error: String((error && error.message) || error),
                       code: error && error.code });
  }
};
