// Takes the page's screenshots: node screenshot.js PAGE OUTPUT_DIR writes
// lost-desktop.png, lost-phone.png, kept-desktop.png and kept-phone.png
// (orders.txt and timetable.txt at 1280 and 390 pixels wide). Chromium is
// taken from CHROMIUM or PATH, as in the tests.
'use strict';
const path = require('path');
const { chromium } = require('playwright-core');
const chromiumPath = require('./chromium_path');

const [pagePath, outputDir] = process.argv.slice(2);
const shots = [
  ['lost', 'orders.txt'],
  ['kept', 'timetable.txt'],
];
const widths = [
  ['desktop', { width: 1280, height: 1000 }, 1],
  ['phone', { width: 390, height: 844 }, 2],
];

(async () => {
  const browser = await chromium.launch({
    executablePath: chromiumPath(),
  });
  for (const [widthName, viewport, deviceScaleFactor] of widths) {
    const page = await browser.newPage({ viewport, deviceScaleFactor });
    await page.goto('file://' + path.resolve(pagePath));
    for (const [caseName, example] of shots) {
      await page.selectOption('#example', example);
      await page.waitForFunction(() =>
        !document.querySelector('#status').classList.contains('working') &&
        document.querySelector('#verdict') !== null);
      await page.evaluate((phone) => {
        if (phone) document.querySelector('#answer-heading').scrollIntoView();
        else window.scrollTo(0, 0);
      }, widthName === 'phone');
      await page.screenshot({
        path: path.join(outputDir, `${caseName}-${widthName}.png`),
      });
    }
    await page.close();
  }
  await browser.close();
})();
