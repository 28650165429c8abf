// Writes the page's worker as a script that sets globalThis.KelvaranWorker
// to the worker's source: the module's loader, then the worker's own code.
// The page starts the worker from that text (a Blob URL), the one way a
// page opened from file:// can start one.
const fs = require('fs');
const [loader, worker, out] = process.argv.slice(2);
const source = `${fs.readFileSync(loader, 'utf8')}\n${fs.readFileSync(worker, 'utf8')}`;
fs.writeFileSync(out, `globalThis.KelvaranWorker = ${JSON.stringify(source)};\n`);
