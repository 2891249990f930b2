// The page's scripted runner (index.html?script=NAME) against the native headless runner: for
// the same script and arguments, every file written (snaps and F10's snap.pcx), the console
// output, the diagnostics and the exit code must be the same bytes.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { native, scripted, pageFolder, serverAndBrowser } = require('./support.js');

// Script pieces, in the learner's terms.
const click = (x, y) => `move ${x} ${y}\ndown left\nwait 1\nup left\nwait 1\n`;
const key = name => `press ${name}\nwait 2\nrelease ${name}\nwait 2\n`;
const toMenu = 'press enter\nrelease enter\nwait 1000\n';
// Menu items (a click a little inside each picture) and the exit button.
const items = { tutorial: [70, 150], simulation: [62, 188], quiz: [62, 227], formulas: [62, 268] };
const into = item => toMenu + click(...items[item]) + 'move 630 60\nwait 130\n';

const cases = [
  { name: 'console-quit', text: 'quit\n' },
  { name: 'snap-before-any-frame', text: 'snap early.pcx\n' },
  { name: 'bad-script', text: 'press enter\nwiggle 3\n' },
  {
    name: 'splashes',
    text: 'press enter\nrelease enter\nwait 60\nsnap s1.pcx\nwait 300\nsnap s2.pcx\nwait 400\nsnap s3.pcx\nwait 240\nsnap menu.pcx\n',
  },
  { name: 'splashes-480-lines', args: ['-x'], text: 'press enter\nrelease enter\nwait 300\nsnap s.pcx\nwait 700\nsnap menu.pcx\n' },
  {
    name: 'tutorial-page-2',
    text: toMenu + click(70, 150) + 'move 630 330\nwait 1200\nsnap title.pcx\nwait 2100\nsnap p1.pcx\n' +
      click(618, 385) + 'move 630 330\nwait 500\nsnap p2.pcx\n',
  },
  {
    name: 'simulation-arrow-and-gravity',
    args: ['--fps', '20'],
    text: into('simulation') + 'snap s0.pcx\nmove 340 200\ndown right\nwait 1\nmove 360 180\nwait 1\nsnap arrow.pcx\nup right\n' +
      click(290, 382) + 'move 630 60\nwait 2\n' + key('1') + key('2') + key('period') + key('5') +
      'snap typed.pcx\n' + key('enter') + 'snap gravity.pcx\n' + click(330, 382) + 'move 630 60\nwait 40\nsnap run.pcx\n',
  },
  {
    name: 'quiz-answer',
    text: into('quiz') + 'wait 20\nsnap q.pcx\nmove 170 180\ndown left\nwait 30\nup left\nsnap a.pcx\nwait 60\nsnap next.pcx\n',
  },
  { name: 'formulas', text: into('formulas') + 'wait 60\nsnap f.pcx\n' },
  { name: 'f10-in-the-menu', text: toMenu + 'move 300 300\nwait 5\npress f10\nwait 1\nrelease f10\nwait 5\nsnap after.pcx\n' },
  {
    name: 'exit-dialog-yes',
    text: toMenu + click(600, 385) + 'wait 60\nsnap dialog.pcx\nmove 427 216\nwait 1\ndown left\nwait 1\nup left\nwait 200\n',
  },
  { name: 'esc-in-the-menu', text: toMenu + 'press esc\nwait 2\nrelease esc\nwait 200\n' },
  { name: 'no-xms', args: ['--no-xms'], text: 'press enter\nrelease enter\n' },
  // The same script played in real time on the live page gives the same frames.
  {
    name: 'played-live',
    play: true,
    text: 'press enter\nrelease enter\nwait 100\nsnap s1.pcx\nwait 60\nmove 100 100\nsnap s2.pcx\npress f10\nwait 1\nrelease f10\nwait 2\n',
  },
];

let page;
const env = serverAndBrowser(test, async e => {
  page = await e.browser.newPage();
});

for (const c of cases) {
  test('scripted run in the page: ' + c.name, async () => {
    const want = native(c.text, c.args, 't/' + c.name + '.script');
    // The native runner also leaves a PNG copy beside snap.pcx for each press of F10; the page
    // offers its own PNG as a download instead, so those copies and their mention are not
    // expected of it.
    const nativeCopy = /^snap-\d{4}\.png$/;
    for (const name of Object.keys(want.files)) if (nativeCopy.test(name)) delete want.files[name];
    const got = await scripted(page, env.srv, c.name + '.script', c.text, c.args, { play: c.play });
    assert.strictEqual(got.code, want.code, 'exit code; stderr: ' + got.stderr.toString());
    assert.deepStrictEqual(Object.keys(got.files).sort(), Object.keys(want.files).sort(), 'files written');
    for (const name of Object.keys(want.files)) {
      assert.ok(want.files[name].equals(got.files[name]), name + ' differs from the native runner\'s');
    }
    assert.ok(got.stdout.equals(want.stdout), 'console output:\n' + got.stdout + '\n--- native:\n' + want.stdout);
    // The diagnostics name the folder a snapshot went to: each runner's own.
    const gotErr = got.stderr.toString('latin1').split(pageFolder).join('<folder>');
    const wantErr = want.stderr
      .toString('latin1')
      .split(want.folder)
      .join('<folder>')
      .replace(/ and <folder>\/snap-\d{4}\.png/g, '');
    assert.strictEqual(gotErr, wantErr, 'diagnostics');
    // Played, each of the script's frames was shown and paced; run, none waited.
    const paced = await page.evaluate(() => window.zelvoraFrameTimes().count);
    if (c.play) assert.ok(paced >= 160, paced + ' frames paced');
    else assert.strictEqual(paced, 0);
  });
}

test('a script the page cannot fetch is refused as a missing script file is', async () => {
  const want = native(null, [], 't/absent.script');
  await page.goto(env.srv.base + 'index.html?script=' + encodeURIComponent('t/absent.script'));
  await page.waitForFunction(() => window.zelvoraDone === true, null, { timeout: 30000 });
  const got = await page.evaluate(() => ({ code: window.zelvoraExit, err: Array.from(window.zelvoraStderr) }));
  assert.strictEqual(got.code, want.code);
  assert.ok(Buffer.from(got.err).equals(want.stderr), Buffer.from(got.err).toString() + ' / native: ' + want.stderr);
});

test('the scripted cases write what they are meant to', () => {
  // A guard on the table itself: the runs above compare pictures only if the native runner
  // wrote them.
  const r = native(cases.find(c => c.name === 'f10-in-the-menu').text);
  assert.strictEqual(r.code, 0);
  assert.ok(r.files['snap.pcx'] && r.files['snap.pcx'].length > 128 + 768, 'F10 wrote snap.pcx');
  const e = native('snap early.pcx\n');
  assert.strictEqual(e.code, 2);
});
