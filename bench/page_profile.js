// Where the page's menu frames spend the main thread's time: Chromium's sampling profiler over
// 5 s of the live menu (the sphere turning, the stars, the typed line) in a stage of W x H
// device pixels, after the splashes. Prints the functions with the most samples of their own
// (the program's WebAssembly functions by name where the build keeps them, the canvas calls
// by theirs). Needs `tools/web.sh` (web/dist) and tests/web/node_modules (`tools/web.sh test`).
//   node bench/page_profile.js [W H]
'use strict';
const path = require('node:path');
const web = path.join(__dirname, '..', 'tests', 'web');
const { chromium } = require(path.join(web, 'node_modules', 'playwright-core'));
const { serve, launchOptions } = require(path.join(web, 'support.js'));

async function main() {
  const width = Number(process.argv[2] || 1920),
    height = Number(process.argv[3] || 1080);
  const srv = await serve();
  const browser = await chromium.launch(launchOptions());
  try {
    const page = await browser.newPage({ viewport: { width, height }, deviceScaleFactor: 1 });
    await page.goto(srv.base + 'index.html');
    await page.waitForFunction(() => window.zelvoraPromptAt !== undefined);
    await page.keyboard.press('Enter');
    await page.mouse.move(width / 2, height * 0.75);
    await page.waitForTimeout(15000); // the splashes, then the menu
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Profiler.enable');
    await cdp.send('Profiler.setSamplingInterval', { interval: 100 });
    await cdp.send('Profiler.start');
    await page.waitForTimeout(5000);
    const { profile } = await cdp.send('Profiler.stop');
    const self = new Map();
    const byId = new Map(profile.nodes.map(n => [n.id, n]));
    const counts = new Map();
    for (const id of profile.samples) counts.set(id, (counts.get(id) || 0) + 1);
    let total = 0;
    for (const [id, c] of counts) {
      const n = byId.get(id);
      const name = n.callFrame.functionName || '(' + (n.callFrame.url.split('/').pop() || 'anonymous') + ')';
      self.set(name, (self.get(name) || 0) + c);
      total += c;
    }
    // (idle): the main thread waits; (program): the browser's own work outside any function of
    // the page (painting, compositing, garbage collection).
    const busy = total - (self.get('(idle)') || 0);
    console.log(`${width}x${height}: ${total} samples, ${busy} of them busy`);
    for (const [name, c] of [...self].sort((a, b) => b[1] - a[1]).slice(0, 20)) {
      if (name === '(idle)') continue;
      console.log(`${((100 * c) / Math.max(1, busy)).toFixed(1).padStart(5)}% of the busy samples  ${name}`);
    }
  } finally {
    await browser.close();
    srv.close();
  }
}

main().catch(e => {
  console.error(e);
  process.exit(1);
});
