// Builds the self-contained page: node inline_page.js SOURCE_DIR CORE_JS
// OUTPUT_HTML EXAMPLE... Inlines the style sheet, the page's script, the
// worker (the core script followed by worker.js, started from a Blob URL)
// and the examples' bytes (base64), so that the page fetches nothing.
'use strict';
const fs = require('fs');
const path = require('path');

const [sourceDir, coreJs, output, ...examples] = process.argv.slice(2);
const read = (name) => fs.readFileSync(path.join(sourceDir, name), 'utf8');

// Script text is raw inside <script>: only "</script" and "<!--" could end
// or confuse it, and inside the scripts' code they can only occur in
// strings, where the escaped spelling means the same.
const scriptText = (text) =>
  text.replace(/<\/(script)/gi, '<\\/$1').replace(/<!--/g, '<\\!--');

const exampleList = examples.sort().map((file) => ({
  name: path.basename(file),
  bytes: fs.readFileSync(file).toString('base64'),
}));

const parts = {
  '/*@STYLE@*/': read('page.css'),
  '/*@WORKER@*/': scriptText(fs.readFileSync(coreJs, 'utf8') + '\n' +
                             read('worker.js')),
  '/*@EXAMPLES@*/': scriptText(JSON.stringify(exampleList)),
  '/*@PAGE@*/': scriptText(read('page.js')),
};
let html = read('page.html');
for (const [mark, text] of Object.entries(parts)) {
  if (html.split(mark).length !== 2) {
    throw new Error(`page.html must hold ${mark} exactly once`);
  }
  html = html.split(mark).join(text);
}
fs.writeFileSync(output, html);
