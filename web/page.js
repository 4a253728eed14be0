// The browser's side of the page: the canvas, the key and mouse events, the
// bell, the leave-page prompt, and the files kept in IndexedDB. The program
// (pixmason-web.js) reaches all of it through Module.pmPage, from its host;
// the program's loop runs on Asyncify, so the page never calls into it while
// it waits: events are queued here and taken by the host at its next read.
'use strict';

(function () {
  const kPageWidth = 640, kPageHeight = 350;
  const kRoot = '/pixmason';
  const kFiles = kRoot + '/files';
  const kState = kRoot + '/state';
  // PNG files on their way in or out, beside the directory, not in it.
  const kTransit = kRoot + '/transit';
  const kTabKey = 'pixmason-tab';
  // PageEvent in src/platform/hosts/browser_host.cpp.
  const kKey = 1, kPosition = 2, kMotion = 3, kButton = 4, kLockLost = 5, kFileRequest = 6;
  const kKeyOffset = 32, kCodeOffset = 64, kTextBytes = 32;
  const kFromOffset = 96, kToOffset = 352, kPathBytes = 256;
  // The browser ends a pointer lock on Esc; an Esc key event that comes
  // with it within this long is the same press.
  const kLockEscapeMs = 250;

  // The program (1 MB) is fetched and compiled from here on, while the page
  // and emscripten's script load; a server that does not say application/wasm
  // gets a second, plain fetch.
  const kProgram = 'pixmason-web.wasm';
  const compiled = WebAssembly.compileStreaming(fetch(kProgram, {credentials: 'same-origin'})).catch(
      () => fetch(kProgram, {credentials: 'same-origin'}).then((response) => {
        if (!response.ok) throw new Error(kProgram + ': ' + response.status);
        return response.arrayBuffer();
      }).then((bytes) => WebAssembly.compile(bytes)));

  // A profile's first IndexedDB open takes tens of milliseconds: the
  // directory's database (IDBFS names it after its mount point) is opened
  // from here on too, so that when emscripten's file system opens it the
  // browser has it ready. This connection gives way to IDBFS's own, which
  // may need to make the database anew.
  const early = window.indexedDB ? indexedDB.open(kRoot) : null;
  if (early) {
    early.onsuccess = () => {
      early.result.onversionchange = () => early.result.close();
    };
  }
  function closeEarly() {
    if (early && early.readyState === 'done' && !early.error) early.result.close();
  }

  const canvas = document.getElementById('screen');
  // A desynchronized canvas goes to the screen without a frame of the page
  // around it (no style, layout or paint of the document, no commit): with
  // software compositing, as headless Chromium has, that is a third of what
  // a key that moves the crosshair costs the browser. What the canvas holds
  // is the same either way.
  const context = canvas.getContext('2d', {alpha: false, desynchronized: true, willReadFrequently: true});
  const consoleText = document.getElementById('console');
  const fileList = document.getElementById('file-list');
  const upload = document.getElementById('upload');
  const status = document.getElementById('status');

  const events = [];
  let wake = null;
  let wakeTimer = null;
  let resting = false;
  let unsaved = false;
  let ended = false;
  let lockWanted = false;
  let lockReleasing = false;
  let lockLostAt = -Infinity;
  let escapeAt = -Infinity;
  let audio = null;
  let audioQuiet = null;
  let firstFrameMs = null;
  let dirty = false;
  let syncing = false;
  let started = false;
  let storageUnread = false;
  // What each file request waits for, in the order they were made.
  const fileRequests = [];

  function push(event) {
    events.push(event);
    if (wake) {
      const resolve = wake;
      wake = null;
      clearTimeout(wakeTimer);
      resolve();
    }
  }

  // --- what the host calls ---
  const page = {
    takeEvent(pointer) {
      const event = events.shift();
      if (!event) return 0;
      const heap32 = Module.HEAP32, heapF64 = Module.HEAPF64;
      heap32[pointer >> 2] = event.kind;
      heap32[(pointer + 4) >> 2] = event.button || 0;
      heap32[(pointer + 8) >> 2] = event.down ? 1 : 0;
      heap32[(pointer + 12) >> 2] = event.modifiers || 0;
      heapF64[(pointer + 16) >> 3] = event.x || 0;
      heapF64[(pointer + 24) >> 3] = event.y || 0;
      Module.stringToUTF8(event.key || '', pointer + kKeyOffset, kTextBytes);
      Module.stringToUTF8(event.code || '', pointer + kCodeOffset, kTextBytes);
      Module.stringToUTF8(event.from || '', pointer + kFromOffset, kPathBytes);
      Module.stringToUTF8(event.to || '', pointer + kToOffset, kPathBytes);
      return 1;
    },
    waitForEvent(timeoutMs) {
      if (events.length) return Promise.resolve();
      return new Promise((resolve) => {
        wake = resolve;
        if (timeoutMs >= 0) {
          wakeTimer = setTimeout(() => {
            wake = null;
            resolve();
          }, timeoutMs);
        }
      });
    },
    paint(pointer, x, y, width, height) {
      const pixels = new Uint8ClampedArray(Module.HEAPU8.buffer, pointer, kPageWidth * kPageHeight * 4);
      context.putImageData(new ImageData(pixels, kPageWidth, kPageHeight), 0, 0, x, y, width, height);
      if (firstFrameMs === null) {
        firstFrameMs = performance.now();
        performance.mark('pm-first-frame');
      }
    },
    setUnsaved(value) { unsaved = !!value; },
    setResting(value) { resting = !!value; },
    setPointerLock(value) {
      lockWanted = !!value;
      if (value) {
        requestLock();
      } else if (document.pointerLockElement === canvas) {
        lockReleasing = true;
        document.exitPointerLock();
      }
    },
    bell() {
      // The audio device runs only for the tone: a context left running
      // keeps the browser's audio thread busy for nothing.
      if (!audio && window.AudioContext) audio = new AudioContext();
      if (!audio) return;
      audio.resume();
      const oscillator = audio.createOscillator();
      const gain = audio.createGain();
      oscillator.type = 'square';
      oscillator.frequency.value = 800;
      gain.gain.value = 0.1;
      oscillator.connect(gain).connect(audio.destination);
      oscillator.start();
      oscillator.stop(audio.currentTime + 0.2);
      clearTimeout(audioQuiet);
      audioQuiet = setTimeout(() => audio.suspend(), 400);
    },
    console(text) {
      consoleText.textContent += text;
      console.log(text.replace(/\n$/, ''));
    },
    fileRequestDone(done) {
      const finish = fileRequests.shift();
      if (finish) finish(!!done);
    },
    ended() {
      ended = true;
      unsaved = false;
      status.textContent = 'The editor has ended. Reload the page to start it again.';
      while (fileRequests.length) fileRequests.shift()(false);
      markDirty();
    },
  };

  function requestLock() {
    if (document.pointerLockElement === canvas) return;
    // Refused without a recent key press or click; the next click asks again.
    const asked = canvas.requestPointerLock();
    if (asked && asked.catch) asked.catch(() => {});
  }

  document.addEventListener('pointerlockchange', () => {
    if (document.pointerLockElement === canvas) return;
    if (lockReleasing) {
      lockReleasing = false;
      return;
    }
    if (!lockWanted) return;
    lockLostAt = performance.now();
    if (lockLostAt - escapeAt > kLockEscapeMs) push({kind: kLockLost});
  });

  // --- keyboard ---
  function modifiers(event) {
    return (event.ctrlKey ? 1 : 0) | (event.altKey ? 2 : 0) | (event.shiftKey ? 4 : 0) | (event.metaKey ? 8 : 0);
  }

  canvas.addEventListener('keydown', (event) => {
    // The keys are the editor's: F1 to F12, Ctrl with a letter, Tab and
    // Backspace do nothing of the browser's own here.
    event.preventDefault();
    if (event.key === 'Escape') {
      escapeAt = performance.now();
      if (escapeAt - lockLostAt <= kLockEscapeMs) return;
    }
    push({kind: kKey, key: event.key, code: event.code, modifiers: modifiers(event)});
  });

  // --- mouse ---
  function pagePosition(event) {
    return {
      x: event.offsetX * kPageWidth / canvas.clientWidth,
      y: event.offsetY * kPageHeight / canvas.clientHeight,
    };
  }

  canvas.addEventListener('mousemove', (event) => {
    if (document.pointerLockElement === canvas) {
      push({
        kind: kMotion,
        x: event.movementX * kPageWidth / canvas.clientWidth,
        y: event.movementY * kPageHeight / canvas.clientHeight,
      });
    } else {
      push({kind: kPosition, ...pagePosition(event)});
    }
  });

  function button(event, down) {
    if (event.button !== 0 && event.button !== 2) return;
    event.preventDefault();
    const locked = document.pointerLockElement === canvas;
    // A locked pointer has no position of its own: x < 0 says so.
    const at = locked ? {x: -1, y: -1} : pagePosition(event);
    push({kind: kButton, button: event.button === 0 ? 0 : 1, down, ...at});
  }

  canvas.addEventListener('mousedown', (event) => {
    canvas.focus();
    if (lockWanted) requestLock();
    button(event, true);
  });
  canvas.addEventListener('mouseup', (event) => button(event, false));
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());

  // --- leaving the page ---
  window.addEventListener('beforeunload', (event) => {
    sync();
    if (!unsaved) return;
    // The browser asks whether to leave; the recovery copy is kept either way.
    event.preventDefault();
    event.returnValue = '';
  });
  window.addEventListener('pagehide', sync);

  // --- the canvas's size: the largest whole multiple of the page that fits ---
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const room = document.getElementById('editor').getBoundingClientRect();
    const side = document.querySelector('aside').getBoundingClientRect().width;
    const across = Math.floor((window.innerWidth - room.left - side - 32) * ratio / kPageWidth);
    const down = Math.floor((window.innerHeight - room.top - 48) * ratio / kPageHeight);
    const scale = Math.max(1, Math.min(across, down));
    canvas.style.width = (kPageWidth * scale / ratio) + 'px';
    canvas.style.height = (kPageHeight * scale / ratio) + 'px';
  }
  window.addEventListener('resize', fit);

  // --- files: the directory in IndexedDB ---
  function markDirty() {
    dirty = true;
    // After the program's turn: its writes of one operation come together.
    setTimeout(sync, 0);
  }

  function sync() {
    if (!started || syncing || !dirty) return;
    dirty = false;
    syncing = true;
    Module.FS.syncfs(false, (error) => {
      syncing = false;
      if (error) page.console('pixmason: the files could not be stored in the browser (' + error + ')\n');
      if (dirty) sync();
      listFiles();
    });
  }

  // Every change to a file goes through these; a stored copy follows.
  function watchFileSystem() {
    const FS = Module.FS;
    for (const name of ['close', 'rename', 'unlink', 'rmdir', 'mkdir']) {
      const original = FS[name];
      FS[name] = function () {
        const result = original.apply(this, arguments);
        markDirty();
        return result;
      };
    }
  }

  function fileNames() {
    return Module.FS.readdir(kFiles).filter((name) => {
      if (name === '.' || name === '..') return false;
      return Module.FS.isFile(Module.FS.stat(kFiles + '/' + name).mode);
    }).sort();
  }

  function download(name) {
    const bytes = Module.FS.readFile(kFiles + '/' + name);
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
    link.download = name;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  }

  // The program makes `to` from `from` (the kit's converter, with its EGA
  // colour check), at its next input read.
  function convert(from, to) {
    if (ended) return Promise.resolve(false);
    return new Promise((resolve) => {
      fileRequests.push(resolve);
      push({kind: kFileRequest, from, to});
    });
  }

  function removeQuietly(path) {
    try {
      Module.FS.unlink(path);
    } catch (error) {
      // Nothing was left there.
    }
  }

  // A memory image goes out as the PNG the converter makes of it.
  async function downloadAsPng(name) {
    const png = kTransit + '/' + name.replace(/\.img$/i, '.png');
    if (await convert(kFiles + '/' + name, png)) {
      const bytes = Module.FS.readFile(png);
      const link = document.createElement('a');
      link.href = URL.createObjectURL(new Blob([bytes], {type: 'image/png'}));
      link.download = png.slice(kTransit.length + 1);
      link.click();
      setTimeout(() => URL.revokeObjectURL(link.href), 1000);
    }
    removeQuietly(png);
  }

  function listFiles() {
    fileList.replaceChildren();
    for (const name of fileNames()) {
      const item = document.createElement('li');
      const get = document.createElement('button');
      get.textContent = 'Download ' + name;
      get.addEventListener('click', () => download(name));
      item.append(get);
      if (/\.img$/i.test(name)) {
        const asPng = document.createElement('button');
        asPng.textContent = 'as PNG';
        asPng.addEventListener('click', () => downloadAsPng(name));
        item.append(' ', asPng);
      }
      fileList.append(item);
    }
  }

  // A name the directory can hold: no folders, nothing hidden.
  function usableName(name) {
    return /^[^/\\]+\.(img|bas|png)$/i.test(name) && !name.startsWith('.');
  }

  upload.addEventListener('change', async () => {
    for (const file of upload.files) {
      if (!usableName(file.name)) {
        page.console('pixmason: ' + file.name + ' is not a .img, .bas or .png file\n');
        continue;
      }
      const bytes = new Uint8Array(await file.arrayBuffer());
      if (!/\.png$/i.test(file.name)) {
        Module.FS.writeFile(kFiles + '/' + file.name, bytes);
        continue;
      }
      // A PNG comes in as the memory image the converter makes of it, so
      // the editor's Load lists it.
      const png = kTransit + '/' + file.name;
      Module.FS.writeFile(png, bytes);
      const image = file.name.replace(/\.png$/i, '.img');
      if (await convert(png, kFiles + '/' + image)) page.console('pixmason: ' + file.name + ' is in the directory as ' + image + '\n');
      removeQuietly(png);
    }
    upload.value = '';
    markDirty();
    canvas.focus();
  });

  // --- this tab's own place for its recovery copy ---
  // Each tab holds a Web Lock named after its place for as long as it is
  // open, so a place whose lock nobody holds belongs to a tab that was
  // closed: a new tab takes over the first of those, and with it the
  // drawing it kept. A reload keeps the tab's place (sessionStorage).
  function hold(name, waitMs) {
    if (!navigator.locks) return Promise.resolve(true);
    return new Promise((resolve) => {
      const options = waitMs ? {signal: AbortSignal.timeout(waitMs)} : {ifAvailable: true};
      navigator.locks.request('pixmason-tab-' + name, options, (lock) => {
        resolve(lock !== null);
        return lock ? new Promise(() => {}) : undefined;
      }).catch(() => resolve(false));
    });
  }

  async function chooseTab() {
    const own = sessionStorage.getItem(kTabKey);
    // The page before a reload may still be letting its lock go.
    if (own && await hold(own, 2000)) return own;
    for (const name of Module.FS.readdir(kState)) {
      if (name === '.' || name === '..' || name === own) continue;
      if (await hold(name, 0)) return name;
    }
    for (;;) {
      const name = 'tab-' + Math.random().toString(36).slice(2, 10);
      if (await hold(name, 0)) return name;
    }
  }

  function makeDirectory(path) {
    try {
      Module.FS.mkdir(path);
    } catch (error) {
      if (!Module.FS.analyzePath(path).exists) throw error;
    }
  }

  // The directory and this tab's place, read from IndexedDB as soon as the
  // program's memory is there. Emscripten's file system is there before
  // (Module.preInit), but a file with something in it cannot be made in it
  // until then: one read from storage earlier would come out empty, and go
  // back to storage so at the next change.
  async function prepareFiles() {
    const FS = Module.FS;
    makeDirectory(kRoot);
    // What was stored could not all be read: storing this tab's directory
    // would put it in the place of the stored one, and what was not read
    // would be gone. The directory is stored by the page's sync and, at
    // every fsync, by emscripten itself: both come through here.
    const storeOrRead = Module.IDBFS.syncfs;
    Module.IDBFS.syncfs = (mount, populate, callback) => {
      if (!populate && storageUnread) {
        callback(null);
        return;
      }
      storeOrRead(mount, populate, callback);
    };
    FS.mount(Module.IDBFS, {}, kRoot);
    await memoryThere;
    await new Promise((resolve) => FS.syncfs(true, (error) => {
      if (error) {
        storageUnread = true;
        page.console('pixmason: the files stored in the browser could not be read (' + error +
                     '); this tab stores nothing, so they stay as they were: download what you make here\n');
      }
      resolve();
    }));
    closeEarly();
    performance.mark('pm-storage');
    makeDirectory(kFiles);
    makeDirectory(kState);
    makeDirectory(kTransit);
    const tab = await chooseTab();
    performance.mark('pm-tab');
    sessionStorage.setItem(kTabKey, tab);
    return tab;
  }
  let filesPrepared = null;
  let memoryIsThere = null;
  const memoryThere = new Promise((resolve) => {
    memoryIsThere = resolve;
  });

  async function start() {
    performance.mark('pm-runtime');
    const tab = await filesPrepared;
    Module.FS.chdir(kFiles);
    watchFileSystem();
    started = true;
    listFiles();
    canvas.focus();
    Module.callMain(['--state-dir', kState + '/' + tab]);
  }

  function showFailure(what, error) {
    status.textContent = 'The editor could not start: ' + what + ' (' + error + '). Reload the page to try again.';
  }

  window.Module = {
    pmPage: page,
    canvas,
    print: (text) => page.console(text + '\n'),
    printErr: (text) => page.console(text + '\n'),
    // The program compiled from the fetch begun at the top of this script;
    // its memory is there once emscripten has received it.
    instantiateWasm: (imports, receive) => {
      compiled.then((module) => WebAssembly.instantiate(module, imports).then((instance) => {
        receive(instance, module);
        memoryIsThere();
      })).catch((error) => showFailure('its program did not load', error));
      return {};
    },
    preInit: () => {
      performance.mark('pm-script');
      filesPrepared = prepareFiles();
    },
    onRuntimeInitialized: () => {
      start().catch((error) => showFailure('its files could not be prepared', error));
    },
  };

  // What the tests and the measurements ask of the page.
  window.pixmason = {
    firstFrameMs: () => firstFrameMs,
    // The program waits for input with nothing queued and the frame shown.
    idle: () => started && resting && events.length === 0,
    ended: () => ended,
    storageSettled: () => !dirty && !syncing,
    // This tab's recovery copy is in its state directory.
    copyKept: () => {
      const own = kState + '/' + sessionStorage.getItem(kTabKey);
      return Module.FS.analyzePath(own).exists && Module.FS.readdir(own).some((name) => name.endsWith('.recovery'));
    },
    unsaved: () => unsaved,
    pointerLocked: () => document.pointerLockElement === canvas,
    pointerLockWanted: () => lockWanted,
    files: () => fileNames(),
    // A file of the directory, in base64.
    file: (name) => btoa(String.fromCharCode.apply(null, Module.FS.readFile(kFiles + '/' + name))),
    // The canvas's pixels, red, green, blue and alpha, in base64.
    pixels: () => {
      const data = context.getImageData(0, 0, kPageWidth, kPageHeight).data;
      let text = '';
      for (let at = 0; at < data.length; at += 0x8000) {
        text += String.fromCharCode.apply(null, data.subarray(at, at + 0x8000));
      }
      return btoa(text);
    },
  };

  fit();
})();
