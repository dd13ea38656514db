// Where the tests find what the builds made: the path in the environment
// variable if it is set, else the given path below the source tree's top.
'use strict';
const path = require('node:path');

const root = path.resolve(__dirname, '..');

function built(variable, relative) {
  return path.resolve(process.env[variable] || path.join(root, relative));
}

module.exports = { root, built };
