// Where the browser is: CHROMIUM if set, else chromium on PATH.
'use strict';
const fs = require('fs');
const path = require('path');

module.exports = function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    const candidate = path.join(dir, 'chromium');
    if (fs.existsSync(candidate)) return candidate;
  }
  throw new Error('no chromium on PATH; set CHROMIUM');
};
