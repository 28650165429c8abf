// The page's side of one_file_speed.sh: the module's call on one file,
// timed in the page, beside the native figure measured just before.
'use strict';
const fs = require('fs');
const path = require('path');
const { launch, openPage } = require('../../tests/web/browser');

(async () => {
  const [file, runs, nativeMicros] = process.argv.slice(2);
  const { browser, close } = await launch();
  try {
    const { page } = await openPage(browser);
    const bytes = Array.from(fs.readFileSync(file));
    const times = await page.evaluate(async (name, bytes, runs) => {
      const module = await window.kelvaran.ready;
      const files = [{ name, bytes: new Uint8Array(bytes) }];
      // Time the report itself, not a refusal: the empty bands are the default window.
      const first = JSON.parse(module.analyse(files, '.', false, ''));
      if (first.failure || first.bandFault) throw new Error(`the module gave no report: ${first.failure || first.bandFault}`);
      for (let i = 0; i < 5; ++i) module.analyse(files, '.', false, '');  // warm up: the engine's optimising tier
      let started = performance.now();
      for (let i = 0; i < runs; ++i) module.analyse(files, '.', false, '');
      const call = (performance.now() - started) / runs;
      started = performance.now();
      for (let i = 0; i < runs; ++i) await window.kelvaran.analyse(files);
      const shown = (performance.now() - started) / runs;
      return { call, shown };
    }, path.basename(file), bytes, Number(runs));
    const native = Number(nativeMicros) / 1000;
    console.log(`Web module call (report, metrics, plot, CSV/JSON/Markdown): ${times.call.toFixed(3)} ms per file, ` +
                `${(times.call / native).toFixed(2)}x native`);
    console.log(`Web page, shown (the call, plus the page filling itself): ${times.shown.toFixed(3)} ms, ` +
                `${(times.shown / native).toFixed(2)}x native`);
    console.log(`Target: at most 10x native.`);
  } finally {
    await close();
  }
})().catch((error) => { console.error(error); process.exitCode = 1; });
