#!/usr/bin/env node
// DOSBox-X under Node (the npm package emulators), driven a request a line:
// JSON requests on standard input, one JSON answer line each on the file
// descriptor given as the argument, written at once (the emulator's own
// messages go to standard output). After an exit request the next start
// makes a fresh machine (with the module compiled once); standard input's
// end ends Node. tests/dos/dosbox_x.py speaks this; see there for the requests.
"use strict";

const fs = require("fs");
const path = require("path");
const readline = require("readline");

const DIST = path.join(__dirname, "node_modules", "emulators", "dist") + path.sep;
const ANSWERS = Number(process.argv[2]);
// The autoexec's last line, echoed to the shell's output when the batch has ended.
const DONE = "ZUVX-BATCH-ENDED";
const POLL_MS = 40;

function conf(start) {
    return [
        // Nothing looks at the drawn frames (the screens are read from video
        // memory): drawing one in ten halves what an idle machine costs.
        "[sdl]", "output=surface", "[render]", "frameskip=10",
        "[cpu]", `cputype=${start.cputype}`, "core=normal", `cycles=${start.cycles}`,
        // Without the BIOS logo's pause of a second, spent spinning a core.
        "[dosbox]", `machine=${start.machine}`, "fastbioslogo=true",
        // The shell flushes the keyboard through INT 16h before a program by
        // default, which would eat a key feeder's script.
        "[dos]", "keyboardlayout=none", "command shell flush keyboard buffer=false",
        "con device use int 16h to detect keyboard input=false",
        "[mixer]", "nosound=true",
        "[autoexec]", "mount c .", "c:", "call RUN.BAT", "@echo on", `rem ${DONE}`, "",
    ].join("\n");
}

// A file read from Node may be a view into a shared pool: hand the emulator
// a copy of its own.
function ownBytes(base64) {
    const buffer = Buffer.from(base64, "base64");
    const bytes = new Uint8Array(buffer.length);
    bytes.set(buffer);
    return bytes;
}

function sleep(ms) { return new Promise((resolve) => setTimeout(resolve, ms)); }

// Every file of the tree by its path ("SUB/NAME"), but the emulator's own.
function filePaths(node, prefix, out) {
    for (const child of node.nodes || []) {
        const name = prefix + child.name;
        if (child.nodes !== null) {
            if (name !== ".jsdos") filePaths(child, name + "/", out);
        } else {
            out.push(name);
        }
    }
    return out;
}

async function exists(ci, name) {
    const wanted = name.toUpperCase();
    return filePaths(await ci.fsTree(), "", []).some((p) => p.toUpperCase() === wanted);
}

async function waitForText(state, text, seconds) {
    const deadline = Date.now() + seconds * 1000;
    while (Date.now() < deadline) {
        if (state.said.text.includes(text)) return true;
        await sleep(POLL_MS);
    }
    return false;
}

async function waitFor(ci, name, seconds) {
    const deadline = Date.now() + seconds * 1000;
    while (Date.now() < deadline) {
        if (await exists(ci, name)) return true;
        await sleep(POLL_MS);
    }
    return false;
}

async function handle(state, request) {
    if (request.start) {
        const start = request.start;
        require(DIST + "emulators.js");
        globalThis.emulators.pathPrefix = DIST;
        const files = Object.entries(start.files).map(([name, data]) => ({ path: name, contents: ownBytes(data) }));
        files.push({ path: "RUN.BAT", contents: new Uint8Array(Buffer.from(start.batch.join("\r\n") + "\r\n")) });
        if (state.ci) return { error: "a machine is running already" };
        // This machine's output only: an earlier one's cannot end this batch.
        const said = { text: "" };
        state.said = said;
        state.ci = await globalThis.emulators.dosboxXNode([{ dosboxConf: conf(start), jsdosConf: { version: "8" } },
            ...files]);
        // Only the newest output is searched: enough for the marker.
        state.ci.events().onStdout((text) => { said.text = (said.text + text).slice(-4096); });
        state.ci.events().onFrameSize(() => {});
        state.ci.events().onFrame(() => {});
        return { ok: true };
    }
    const ci = state.ci;
    if (request.wait !== undefined) return { ok: await waitFor(ci, request.wait, request.seconds) };
    if (request.finish !== undefined) return { ok: await waitForText(state, DONE, request.finish) };
    if (request.keys) {
        for (const [code, pressed, pauseMs] of request.keys) {
            ci.sendKeyEvent(code, pressed);
            await sleep(pauseMs);
        }
        return { ok: true };
    }
    if (request.files) {
        // Only the files the tree lists: a failed fsReadFile leaves the name
        // stuck in the emulator.
        const out = {};
        for (const name of filePaths(await ci.fsTree(), "", [])) {
            if (name !== "RUN.BAT") out[name] = Buffer.from(await ci.fsReadFile(name)).toString("base64");
        }
        return { files: out };
    }
    if (request.exit) {
        await ci.exit();
        state.ci = null;
        return { ok: true };
    }
    return { error: `unknown request ${JSON.stringify(request)}` };
}

async function main() {
    const state = {};
    const lines = readline.createInterface({ input: process.stdin });
    for await (const line of lines) {
        let answer;
        try {
            answer = await handle(state, JSON.parse(line));
        } catch (error) {
            answer = { error: String(error && error.message || error) };
        }
        fs.writeSync(ANSWERS, JSON.stringify(answer) + "\n");
    }
    // Standard input closed: whoever drove the machines is gone.
    process.exit(0);
}

main();
