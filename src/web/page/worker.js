// The page's worker: reads the files and runs the module's call, away from
// the page, so that the page answers while a large file is analysed. It
// comes after the module's loader (kelvaran.js) in one Blob.
//
// From the page: {type: 'start', wasm (base64) or wasmUrl}, then
// {type: 'analyse', id, files, separator, lenient, bands} with files File
// objects, {name, bytes} already in memory, or null for the files of the
// last request. To the page: {type: 'ready', options} (the report tool's
// option table), {type: 'failed', message},
// {type: 'answer', id, result, callMs} or {type: 'answer', id, failure}.
'use strict';

(() => {
  let start = null;     // how the module is made, from the page's 'start'
  let module = null;    // a promise of the module
  let held = [];        // the last request's files, read, for a new choice of options
  let queue = Promise.resolve();

  function makeModule() {
    module = KelvaranModule(start.wasm !== undefined ? { wasmBinary: decode(start.wasm) }
                                                     : { locateFile: (name) => new URL(name, start.wasmUrl).href });
    return module;
  }

  function decode(base64) {
    const text = atob(base64);
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
    return bytes;
  }

  // The report tool's size limit applies before a byte is read: a larger
  // file goes to the module by its size alone, and the module refuses it in
  // the tool's words. One the browser cannot read goes with the reason.
  async function read(file, limit) {
    if (!(file instanceof Blob)) return { name: file.name, bytes: file.bytes };
    if (file.size > limit) return { name: file.name, size: file.size };
    try {
      return { name: file.name, bytes: new Uint8Array(await file.arrayBuffer()) };
    } catch (error) {
      return { name: file.name, unreadable: String(error && error.message || error) };
    }
  }

  async function analyse(message) {
    const made = await module;
    if (message.files !== null) {
      held = [];
      const limit = made.maxFileBytes();
      for (const file of message.files) held.push(await read(file, limit));
    }
    const started = performance.now();
    let json;
    try {
      json = made.analyse(held, message.separator, message.lenient, message.bands);
    } catch (error) {
      // Whatever the module threw, its state is not to be trusted: the next
      // request gets a fresh one.
      // A fresh one that cannot be made ends the worker, so that the page
      // starts another rather than asking a broken one for ever.
      makeModule().catch((fault) => setTimeout(() => { throw fault; }));
      return { failure: String(error && error.message || error) };
    }
    const callMs = performance.now() - started;
    return { result: JSON.parse(json), callMs };
  }

  self.onmessage = (event) => {
    const message = event.data;
    if (message.type === 'start') {
      start = message;
      makeModule().then((made) => self.postMessage({ type: 'ready', options: JSON.parse(made.optionTable()) }),
                        (error) => self.postMessage({ type: 'failed', message: String(error && error.message || error) }));
      return;
    }
    if (message.type !== 'analyse') return;
    // One request at a time, in the order they came.
    queue = queue.then(() => analyse(message))
      .catch((error) => ({ failure: String(error && error.message || error) }))
      .then((answer) => self.postMessage({ type: 'answer', id: message.id, ...answer }));
  };
})();
