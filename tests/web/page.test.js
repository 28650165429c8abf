// The web page in headless Chromium, opened from file://:
// - each real export gives its golden report in #report, byte for byte;
// - broken files give the error log (#report) and the error and hint
//   (#errors) as kelvaran-report prints them on stdout and stderr;
// - several files give the comparison table, sortable, and one plot;
// - the downloads and the plot are the bytes kelvaran-report writes;
// - a file over 64 MiB is refused unread, in the tool's words, and one
//   the browser cannot read is named; the other files still report;
// - the page answers while a large file is analysed (in the worker);
// - the page asks for nothing beyond its own files.
// A screenshot of each state goes to build-web/screenshot-*.png.
//
// The real realExports are read from ../shared (or $KELVARAN_SHARED) and skipped
// when absent. With $KELVARAN_REPORT (a native kelvaran-report) the broken
// files, downloads and plot are compared with its output; without, those
// comparisons are skipped.
'use strict';
const assert = require('assert');
const { execFileSync, spawnSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { launch, openPage, choose, repo } = require('./browser');

const shared = process.env.KELVARAN_SHARED || path.join(repo, '..', 'shared');
const samples = path.join(shared, 'samples', 'rew');
const golden = path.join(shared, 'golden');
const build = process.env.KELVARAN_WEB_BUILD || path.join(repo, 'build-web');
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'kelvaran-web-test-'));

// The native tool without the Qt plot module beside it: the SVG path the
// page's plots take.
let native = null;
if (process.env.KELVARAN_REPORT) {
  native = path.join(scratch, 'kelvaran-report');
  fs.copyFileSync(process.env.KELVARAN_REPORT, native);
  fs.chmodSync(native, 0o755);
}
function runNative(args, cwd) {
  const run = spawnSync(native, ['--decimal-separator', '.', ...args],
                        { cwd, env: { ...process.env, LC_ALL: 'C.UTF-8' } });
  return { stdout: run.stdout.toString('utf8'), stderr: run.stderr.toString('utf8'), status: run.status };
}

// The full-precision figures the C library's log, exp and pow feed (the
// field metrics) may differ in their last bits between C libraries, as they
// do between x86 processors with and without FMA; everything computed in the
// extended type, the report included, is exact. The count of numbers that
// differ so, or null when anything else differs.
function sameButLastDigits(actual, expected) {
  const number = /-?\d+(?:\.\d+)?(?:e[-+]?\d+)?/g;
  if (actual.replace(number, '#') !== expected.replace(number, '#')) return null;
  const a = actual.match(number) || [], e = expected.match(number) || [];
  let differ = 0;
  for (let i = 0; i < a.length; ++i) {
    if (a[i] === e[i]) continue;
    const x = Number(a[i]), y = Number(e[i]);
    if (Math.abs(x - y) > 1e-12 * Math.max(1, Math.abs(y))) return null;
    differ++;
  }
  return differ;
}

let passed = 0, failed = 0, skipped = 0;
async function check(name, body) {
  try {
    const outcome = await body();
    if (outcome === 'skip') { skipped++; console.log(`skip  ${name}`); }
    else { passed++; console.log(`ok    ${name}`); }
  } catch (error) {
    failed++;
    console.log(`FAIL  ${name}\n      ${String(error.message).split('\n').join('\n      ')}`);
  }
}

// Where the tool's hint names its flag, the page names its own box.
const pageWords = (printed) => printed.replaceAll('--lenient', 'Read leniently (the box above)');
const text = (page, selector) => page.$eval(selector, (e) => e.textContent);
// The Bands field reads the files on show again once it changes.
async function setBands(page, bands) {
  await page.evaluate(() => { document.body.dataset.state = 'waiting'; });
  await page.$eval('#bands', (field, value) => {
    field.value = value;
    field.dispatchEvent(new Event('change'));
  }, bands);
  await page.waitForSelector('body[data-state=done], body[data-state=failed], body[data-state=band-fault]',
                             { timeout: 60000 });
  return page.evaluate(() => window.kelvaran.result());
}
// The box reads the files on show again at once: wait for that reading.
async function toggleLenient(page) {
  await page.click('#lenient');
  await page.waitForSelector('body[data-state=done], body[data-state=failed]', { timeout: 60000 });
}
const realExports = fs.existsSync(samples) ? fs.readdirSync(samples).filter((f) => f.endsWith('.txt')).sort() : [];

(async () => {
  const { browser, close } = await launch();
  try {
    const { page, requests, problems } = await openPage(browser);
    await page.screenshot({ path: path.join(build, 'screenshot-empty.png'), fullPage: true });

    // The values bash completes after an option, from the same table.
    const completed = (option) => {
      const script = runNative(['--completions', 'bash'], scratch).stdout;
      return script.match(new RegExp(`${option}\\) mapfile -t COMPREPLY < <\\(compgen -W '([^']*)'`))[1].split(' ');
    };

    await check("every control is its option's in the report tool's option table: name, help, values, default", async () => {
      await page.waitForFunction(() => window.kelvaran.options() !== null);
      const table = await page.evaluate(() => window.kelvaran.options());
      const option = (name) => table.find((o) => o.name === name);
      // The page reads as it did: the same names, values and buttons.
      const labels = await page.$$eval('[data-label]', (spans) => spans.map((s) => [s.dataset.label, s.textContent]));
      assert.deepStrictEqual(labels, [['--decimal-separator', 'Decimal separator'], ['--lenient', 'Read leniently'],
                                      ['--band', 'Bands'], ['--plot', 'Plot (.svg)']]);
      for (const [name, label] of labels) assert.strictEqual(label, option(name).label, name);
      const offered = await page.$$eval('#separator option', (items) => items.map((o) => [o.value, o.textContent]));
      assert.deepStrictEqual(offered, [['.', '. (full stop)'], [',', ', (comma)']]);
      assert.deepStrictEqual(offered.map(([value]) => value), option('--decimal-separator').choices.map((c) => c.value));
      // No fixed default (the tool's is the regional one): the first value.
      assert.strictEqual(option('--decimal-separator').defaultValue, '');
      assert.strictEqual(await page.$eval('#separator', (e) => e.value), '.');
      assert.strictEqual(await page.$eval('#lenient', (e) => e.checked), false);
      const buttons = await page.$$eval('#downloads button', (items) => items.map((b) => [b.dataset.download, b.textContent]));
      assert.deepStrictEqual(buttons, [['text', 'Report (.txt)'], ['csv', 'CSV'], ['json', 'JSON'], ['markdown', 'Markdown'],
                                       ['svg', 'Plot (.svg)'], ['comparison', 'Comparison plot (.svg)']]);
      assert.deepStrictEqual(buttons.slice(0, 4).map(([value]) => value), option('--format').choices.map((c) => c.value));
      // Each tooltip is the option's usage and help, as --help prints them.
      const titles = await page.$$eval('[data-option]', (items) => items.map((e) => [e.dataset.option, e.title]));
      assert.deepStrictEqual(titles.map(([name]) => name), ['--decimal-separator', '--lenient', '--band', '--plot']);
      for (const [name, title] of titles) {
        const o = option(name);
        const help = o.help.trim().split('\n').map((line) => line.trim()).join(' ');
        assert.ok(title.startsWith(`kelvaran-report ${name}${o.valueName ? ' ' + o.valueName : ''}: ${help}`), `${name}: ${title}`);
      }
      if (!native) return;
      assert.deepStrictEqual(offered.map(([value]) => value), completed('--decimal-separator'));
      assert.deepStrictEqual(buttons.slice(0, 4).map(([value]) => value), completed('--format'));
      const help = runNative(['--help'], scratch).stdout.replace(/\s+/g, ' ');
      for (const [name] of titles) {
        const words = option(name).help.trim().replace(/\s+/g, ' ');
        assert.ok(help.includes(words), `${name}: its help is not --help's`);
      }
    });

    await check('at a phone\'s width each control stays on the line of its name', async () => {
      await page.setViewport({ width: 390, height: 844 });
      try {
        const lines = await page.$$eval('.options label', (labels) => labels.map((label) => {
          const name = label.querySelector('[data-label]').getBoundingClientRect();
          const control = label.querySelector('select, input').getBoundingClientRect();
          return [label.textContent.trim(), name.top < control.bottom && control.top < name.bottom];
        }));
        assert.deepStrictEqual(lines.map(([, together]) => together), lines.map(() => true), JSON.stringify(lines));
      } finally {
        await page.setViewport({ width: 1280, height: 900 });
      }
    });

    await check('every real export gives its golden report in #report', async () => {
      if (realExports.length === 0 || !fs.existsSync(golden)) return 'skip';
      let compared = 0;
      for (const name of realExports) {
        const report = path.join(golden, name.replace(/\.txt$/, '.report'));
        if (!fs.existsSync(report)) continue;
        await choose(page, [path.join(samples, name)]);
        const shown = Buffer.from(await text(page, '#report'), 'utf8');
        assert.ok(shown.equals(fs.readFileSync(report)), `${name}: #report differs from ${report}`);
        compared++;
      }
      assert.ok(compared > 0, 'no golden report found');
    });

    await page.screenshot({ path: path.join(build, 'screenshot-one-file.png'), fullPage: true });

    await check('one file: its plot, field metrics and status', async () => {
      const name = 'woofer-farfield-96ppo-20hz-tab-v5.20.13.txt';
      if (!realExports.includes(name)) return 'skip';
      const result = await choose(page, [path.join(samples, name)]);
      assert.match(await text(page, '#status'), /report \(exit status 0\)/);
      assert.match(await text(page, '#metrics'), /^==== Field Metrics ====\nNBD, narrow-band deviation/);
      // The picture decodes after the page has updated: wait for it, not for a time.
      await page.waitForFunction(() => { const img = document.querySelector('#plot img'); return img && img.complete && img.naturalWidth === 844; });
      if (!native) return;
      const out = path.join(scratch, 'one.svg');
      const run = runNative([name, '--metrics', '--plot', out], samples);
      assert.strictEqual(result.first.stdout + result.first.metrics, run.stdout, '--metrics differs');
      assert.strictEqual(result.first.svg, fs.readFileSync(out, 'utf8'), 'the plot differs from --plot out.svg');
    });

    // Small fixtures that show each way a file goes wrong.
    const broken = [
      ['empty.txt', ''],
      ['words.txt', 'This is not a measurement.\nNor is this line.\n'],
      ['two-points.txt', '* Freq(Hz) SPL(dB) Phase(degrees)\n100 80 0\n200 81 0\n'],
      ['commas.txt', '* Freq(Hz), SPL(dB), Phase(degrees)\n' +
        Array.from({ length: 40 }, (_, i) => `${20 * (i + 1)}, ${80 + (i % 3)}, 0`).join('\n') + '\n'],
    ];
    for (const [name, content] of broken) fs.writeFileSync(path.join(scratch, name), content);
    const brokenCases = broken.map(([name]) => [name, scratch]);
    if (realExports.includes('guitar-amp-linear-54559pts-comma-v5.31.3.txt'))
      brokenCases.push(['guitar-amp-linear-54559pts-comma-v5.31.3.txt', samples]);

    await check('broken files give the error log and the hint as kelvaran-report prints them', async () => {
      for (const [name, dir] of brokenCases) {
        const result = await choose(page, [path.join(dir, name)]);
        assert.notStrictEqual(result.first.exit, 0, `${name}: exit status 0`);
        const shown = { stdout: await text(page, '#report'), stderr: await text(page, '#errors') };
        assert.ok(shown.stdout !== '' || shown.stderr !== '', `${name}: nothing shown`);
        assert.match(await page.$eval('#status', (e) => e.className), /bad/);
        if (native) {
          const run = runNative([name], dir);
          assert.strictEqual(shown.stdout, run.stdout, `${name}: stdout`);
          // The page names its own box where the tool names its flag.
          assert.strictEqual(shown.stderr, pageWords(run.stderr),
                             `${name}: stderr`);
          assert.strictEqual(result.first.exit, run.status, `${name}: exit status`);
        }
      }
      await choose(page, [path.join(scratch, 'commas.txt')]);
      assert.match(await text(page, '#errors'), /Hint: /);
    });

    await page.screenshot({ path: path.join(build, 'screenshot-broken.png'), fullPage: true });

    await check('"Read leniently" reads what --lenient reads and notes what it changed', async () => {
      await toggleLenient(page);
      try {
        const result = await choose(page, [path.join(scratch, 'commas.txt')]);
        assert.strictEqual(result.first.exit, 0);
        assert.match(await text(page, '#notes'), /^Note: Read /);
        if (native) {
          const run = runNative(['--lenient', 'commas.txt'], scratch);
          assert.strictEqual(await text(page, '#report'), run.stdout);
          assert.strictEqual(await text(page, '#errors'), run.stderr);
        }
        await page.screenshot({ path: path.join(build, 'screenshot-lenient.png'), fullPage: true });
      } finally {
        await toggleLenient(page);
      }
    });

    // Two small log-swept exports of their own, so that the bands are checked without the real ones.
    const sweep = (tilt) => '* Freq(Hz) SPL(dB) Phase(degrees)\n' + Array.from({ length: 240 }, (_, i) => {
      const f = 20 * Math.pow(1000, i / 239);
      return `${f.toFixed(6)} ${(85 + tilt * Math.log2(f / 1000) + 2 * Math.sin(i / 7)).toFixed(3)} ${(i % 360) - 180}`;
    }).join('\n') + '\n';
    fs.writeFileSync(path.join(scratch, 'sweep-a.txt'), sweep(-0.5));
    fs.writeFileSync(path.join(scratch, 'sweep-b.txt'), sweep(0.8));

    await check('Bands: the reports, downloads, plot and faults as --band gives them', async () => {
      const one = path.join(scratch, 'sweep-a.txt');
      try {
        await choose(page, [one]);
        for (const [field, bands] of [['200-2000', ['200-2000']], ['100-1000, 1000-10000  20-30', ['100-1000', '1000-10000', '20-30']]]) {
          const result = await setBands(page, field);
          assert.ok(result.first, `${field}: no answer`);
          if (!native) continue;
          const run = runNative([...bands.flatMap((b) => ['--band', b]), 'sweep-a.txt'], scratch);
          assert.strictEqual(await text(page, '#report'), run.stdout, `${field}: #report`);
          assert.strictEqual(await text(page, '#errors'), run.stderr, `${field}: #errors`);
          assert.strictEqual(result.first.exit, run.status, `${field}: exit status`);
          const out = path.join(scratch, 'band.svg');
          runNative([...bands.flatMap((b) => ['--band', b]), 'sweep-a.txt', '--plot', out], scratch);
          assert.strictEqual(result.first.svg, fs.readFileSync(out, 'utf8'), `${field}: the plot shades another window`);
        }
        await page.screenshot({ path: path.join(build, 'screenshot-bands.png'), fullPage: true });

        // A fault names the band, leaves the last answer on show and marks the field.
        const shown = await text(page, '#report');
        for (const [field, said] of [['300-200', 'Bands: The band 300-200 is empty: its low end lies above its high end.'],
                                     ['200-2000 lots', 'Bands: "lots" is not a band: give LO-HI in whole Hz, such as 200-2000.']]) {
          await setBands(page, field);
          assert.strictEqual(await text(page, '#status'), said);
          assert.strictEqual(await text(page, '#report'), shown, `${field}: the report on show changed`);
          assert.ok(await page.$eval('#bands', (e) => e.hasAttribute('aria-invalid')), `${field}: field not marked`);
        }
        await page.screenshot({ path: path.join(build, 'screenshot-band-fault.png'), fullPage: true });

        const both = ['sweep-a.txt', 'sweep-b.txt'];
        await setBands(page, '100-1000 1000-10000');
        const result = await choose(page, both.map((name) => path.join(scratch, name)));
        assert.ok(!(await page.$eval('#bands', (e) => e.hasAttribute('aria-invalid'))), 'the field stays marked');
        if (!native) return;
        const bands = ['--band', '100-1000', '--band', '1000-10000'];
        for (const format of ['csv', 'json', 'markdown']) {
          const run = runNative(['--format', format, ...bands, ...both], scratch);
          assert.ok(sameButLastDigits(result.downloads[format], run.stdout) !== null, `--format ${format} with bands`);
        }
        assert.strictEqual(result.downloads.text, runNative([...bands, ...both], scratch).stdout, 'the report download');
      } finally {
        await setBands(page, '');
      }
    });

    await check('each decimal separator gives the report --decimal-separator gives', async () => {
      const values = await page.$$eval('#separator option', (items) => items.map((o) => o.value));
      try {
        for (const value of values) {
          // The file is read with the separator too: one written with it.
          const name = `sweep-${value === '.' ? 'full-stop' : 'comma'}.txt`;
          fs.writeFileSync(path.join(scratch, name), sweep(-0.5).replaceAll('.', value));
          await page.evaluate(() => { document.body.dataset.state = 'waiting'; });
          await page.select('#separator', value);
          await page.waitForSelector('body[data-state=done], body[data-state=failed]', { timeout: 60000 });
          const result = await choose(page, [path.join(scratch, name)]);
          assert.strictEqual(result.first.exit, 0, `${value}: ${result.first.stderr}`);
          assert.match(await text(page, '#report'), value === ',' ? /\d,\d/ : /\d\.\d/, `${value}: the report's numbers`);
          if (!native) continue;
          const run = runNative(['--decimal-separator', value, name], scratch);
          assert.strictEqual(await text(page, '#report'), run.stdout, `${value}: #report`);
          const csv = runNative(['--decimal-separator', value, '--format', 'csv', name], scratch);
          assert.ok(sameButLastDigits(result.downloads.csv, csv.stdout) !== null, `${value}: the CSV download`);
        }
      } finally {
        await page.evaluate(() => { document.body.dataset.state = 'waiting'; });
        await page.select('#separator', '.');
        await page.waitForSelector('body[data-state=done], body[data-state=failed]', { timeout: 60000 });
      }
    });

    await check('each format button saves what kelvaran-report --format F writes, and the plot button what --plot draws', async () => {
      const saved = fs.mkdtempSync(path.join(scratch, 'downloads-'));
      const cdp = await browser.target().createCDPSession();
      await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: saved });
      const both = ['sweep-a.txt', 'sweep-b.txt'];
      for (const files of [['sweep-a.txt'], both]) {
        await choose(page, files.map((name) => path.join(scratch, name)));
        const formats = await page.$$eval('#downloads [data-format]', (items) => items.map((b) => b.dataset.download));
        const base = files.length === 1 ? 'sweep-a' : 'kelvaran-report';
        for (const [format, extension] of [['text', 'txt'], ['csv', 'csv'], ['json', 'json'], ['markdown', 'md']]) {
          assert.ok(formats.includes(format), `no ${format} button`);
          const file = path.join(saved, `${base}.${extension}`);
          fs.rmSync(file, { force: true });
          await page.click(`#downloads [data-download=${format}]`);
          for (let waited = 0; !fs.existsSync(file) && waited < 10000; waited += 50) await new Promise((r) => setTimeout(r, 50));
          assert.ok(fs.existsSync(file), `${files.join(' ')}: ${format} saved no ${base}.${extension}`);
          if (!native) continue;
          const run = runNative(['--format', format, ...files], scratch);
          assert.ok(sameButLastDigits(fs.readFileSync(file, 'utf8'), run.stdout) !== null,
                    `${files.join(' ')}: the ${format} download is not --format ${format}`);
        }
        // The plot button saves the first file's drawing, as --plot OUT.svg draws it.
        const drawing = path.join(saved, 'sweep-a.svg');
        fs.rmSync(drawing, { force: true });
        await page.click('#downloads [data-download=svg]');
        for (let waited = 0; !fs.existsSync(drawing) && waited < 10000; waited += 50) await new Promise((r) => setTimeout(r, 50));
        assert.ok(fs.existsSync(drawing), `${files.join(' ')}: the plot saved no sweep-a.svg`);
        if (!native) continue;
        const out = path.join(scratch, 'drawn.svg');
        runNative(['sweep-a.txt', '--plot', out], scratch);
        assert.strictEqual(fs.readFileSync(drawing, 'utf8'), fs.readFileSync(out, 'utf8'), `${files.join(' ')}: the plot`);
      }
      await cdp.detach();
    });

    await check('several files: the comparison table, sorting, one plot, the downloads', async () => {
      if (realExports.length < 2) return 'skip';
      const files = realExports.map((name) => path.join(samples, name));
      const result = await choose(page, files);
      const table = await page.$eval('#compare', (t) => ({
        headers: Array.from(t.tHead.rows[0].cells, (c) => c.textContent),
        rows: Array.from(t.tBodies[0].rows, (r) => Array.from(r.cells, (c) => c.textContent)),
      }));
      assert.strictEqual(table.rows.length, realExports.length);
      assert.deepStrictEqual(table.rows.map((r) => r[0]), realExports);
      assert.ok(await page.$eval('#compare-plot img', (img) => img.complete && img.naturalWidth > 0));

      // Each figure column sorts by value both ways, files without it last.
      for (const title of ['Mean SPL (dB)', 'F3 (Hz)', 'File']) {
        const column = table.headers.indexOf(title);
        assert.ok(column >= 0, `no column ${title}`);
        for (const direction of ['ascending', 'descending']) {
          await page.$$eval('#compare th', (ths, c) => ths[c].click(), column);
          const cells = await page.$$eval('#compare tbody tr', (rows, c) => rows.map((r) => r.cells[c].textContent), column);
          const filled = cells.filter((c) => c !== '');
          assert.deepStrictEqual(cells.slice(0, filled.length), filled, `${title}: empty cells not last`);
          const key = column === 0 ? (v) => v : Number;
          const sorted = [...filled].sort((a, b) => (column === 0 ? a.localeCompare(b) : key(a) - key(b)));
          if (direction === 'descending') sorted.reverse();
          assert.deepStrictEqual(filled, sorted, `${title} ${direction}`);
          assert.strictEqual(await page.$$eval('#compare th', (ths, c) => ths[c].getAttribute('aria-sort'), column),
                             direction);
        }
      }
      await page.screenshot({ path: path.join(build, 'screenshot-several.png'), fullPage: true });

      if (!native) return;
      for (const format of ['csv', 'json', 'markdown']) {
        const run = runNative(['--format', format, ...realExports], samples);
        const digits = sameButLastDigits(result.downloads[format], pageWords(run.stdout));
        assert.ok(digits !== null, `--format ${format} differs beyond the last digits`);
        if (digits > 0) console.log(`      --format ${format}: ${digits} numbers differ in their last digits (C library)`);
      }
      const run = runNative(realExports, samples);
      assert.strictEqual(result.downloads.text, pageWords(run.stdout), 'the report download differs');
      assert.strictEqual(result.stderr, pageWords(run.stderr), 'the batch messages differ');
      assert.strictEqual(result.exit, run.status, 'the batch exit status differs');
    });

    // Sparse files: their size is all that matters, and they take no disk.
    const limit = 64 * 1024 * 1024;
    const sized = (name, size) => { fs.closeSync(fs.openSync(path.join(scratch, name), 'w')); fs.truncateSync(path.join(scratch, name), size); };
    sized('over-limit.txt', limit + 1);
    sized('at-limit.txt', limit);

    await check('a file over 64 MiB is refused by its size in the tool\'s words; the other files still report', async () => {
      const refusal = 'Cannot read file "over-limit.txt". It holds more than 64 MiB, the most Kelvaran reads; ' +
                      'a measurement exported by REW is far smaller.';
      // The file at the limit is read, as the tool reads it (its zero bytes end its text at once).
      for (const names of [['over-limit.txt'], ['over-limit.txt', 'sweep-a.txt'], ['sweep-a.txt', 'over-limit.txt'],
                           ['at-limit.txt']]) {
        const result = await choose(page, names.map((name) => path.join(scratch, name)));
        const what = names.join(' ');
        if (names[0] === 'over-limit.txt') {
          assert.strictEqual(await text(page, '#errors'), refusal + '\n', `${what}: #errors`);
          assert.strictEqual(await text(page, '#report'), '', `${what}: #report`);
          assert.strictEqual(result.first.exit, 3, `${what}: exit status`);
        }
        if (names.length > 1) {
          assert.match(await text(page, '#status'), /^2 files: 1 with a report, 1 without \(exit status 3\)/);
          assert.match(result.stderr, new RegExp(`^over-limit.txt: ${refusal.replace(/[.()]/g, '\\$&')}$`, 'm'));
          const points = await page.$$eval('#compare tbody tr', (rows) => rows.map((r) => r.cells[1].textContent));
          assert.deepStrictEqual(points.map((cell) => cell === 'no report'), names.map((name) => name === 'over-limit.txt'));
        }
        if (!native) continue;
        const run = runNative(names, scratch);
        assert.strictEqual(result.downloads.text, run.stdout, `${what}: the report download`);
        assert.strictEqual(result.stderr, pageWords(run.stderr), `${what}: the messages`);
        assert.strictEqual(result.exit, run.status, `${what}: exit status`);
        for (const format of ['csv', 'json', 'markdown']) {
          assert.strictEqual(result.downloads[format], runNative(['--format', format, ...names], scratch).stdout,
                             `${what}: --format ${format}`);
        }
      }
      await choose(page, ['over-limit.txt', 'sweep-a.txt'].map((name) => path.join(scratch, name)));
      for (const [width, height] of [[390, 844], [1280, 900]]) {
        await page.setViewport({ width, height });
        await page.screenshot({ path: path.join(build, `screenshot-over-limit-${width}.png`), fullPage: true });
      }
    });

    // One line of 10 MB: the module takes a good while over it, in the worker.
    fs.writeFileSync(path.join(scratch, 'one-long-line.txt'), '1234567890 '.repeat(1e6));

    await check('the page answers while a large file is analysed', async () => {
      await page.evaluate(() => {
        window.seen = { clicks: [], frames: 0, framesBusy: null };
        document.querySelector('h1').addEventListener('click', () => window.seen.clicks.push(document.body.dataset.state));
        const frame = () => { window.seen.frames++; requestAnimationFrame(frame); };
        requestAnimationFrame(frame);
        document.body.dataset.state = 'waiting';
      });
      await (await page.$('#files')).uploadFile(path.join(scratch, 'one-long-line.txt'));
      await page.waitForSelector('body[data-state=busy]');
      const framesBusy = await page.evaluate(() => window.seen.frames);
      await page.click('h1');
      await page.waitForSelector('body[data-state=done], body[data-state=failed]', { timeout: 60000 });
      const seen = await page.evaluate(() => window.seen);
      // The click was handled, and frames drawn, before the answer came.
      assert.deepStrictEqual(seen.clicks, ['busy']);
      assert.ok(seen.frames > framesBusy, 'no frame drawn while the file was analysed');
      if (native) {
        const run = runNative(['one-long-line.txt'], scratch);
        assert.strictEqual(await text(page, '#report'), run.stdout);
        assert.strictEqual(await text(page, '#errors'), pageWords(run.stderr));
      }
    });

    await check('a file changed after it was chosen is reported unreadable; the others still report', async () => {
      const changed = path.join(scratch, 'changed.txt');
      fs.writeFileSync(changed, sweep(0.1));
      // The worker is kept busy with the long line while the file changes under it.
      await page.evaluate(() => { document.body.dataset.state = 'waiting'; });
      await (await page.$('#files')).uploadFile(path.join(scratch, 'one-long-line.txt'));
      await page.waitForSelector('body[data-state=busy]');
      const result = await choose(page, [changed, path.join(scratch, 'sweep-a.txt')], () => fs.appendFileSync(changed, '\n'));
      assert.match(result.stderr, /^changed\.txt: Cannot read file "changed\.txt"\. .+[^.]\.$/m);
      assert.match(await text(page, '#status'), /^2 files: 1 with a report, 1 without \(exit status 3\)/);
    });

    await check('a call the module throws on fails with its message, and the page goes on', async () => {
      await page.evaluate(() => window.kelvaran.analyse([{ name: 1, bytes: new Uint8Array(1) }]));
      assert.strictEqual(await page.$eval('body', (b) => b.dataset.state), 'failed');
      assert.match(await text(page, '#status'), /^Kelvaran could not read the files: .+/);
      const result = await choose(page, [path.join(scratch, 'sweep-a.txt')]);
      assert.strictEqual(result.first.exit, 0);
    });

    await check('the page asks for nothing but its own files and raises no error', async () => {
      const foreign = requests.filter((url) => !url.startsWith('file://') && !url.startsWith('blob:'));
      assert.deepStrictEqual(foreign, []);
      assert.deepStrictEqual(problems, []);
    });
  } finally {
    await close();
    fs.rmSync(scratch, { recursive: true, force: true });
  }
  console.log(`web: ${passed} passed, ${failed} failed, ${skipped} skipped`);
  process.exitCode = failed === 0 ? 0 : 1;
})().catch((error) => {
  console.error(error);
  process.exitCode = 1;
});
