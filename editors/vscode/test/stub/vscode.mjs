// SPDX-License-Identifier: MIT
// A stub of the `vscode` module with what the extension uses. `stub` sets the answers (settings,
// the active editor, the input box's answer) and records what the extension did.
export const stub = {
  reset() {
    this.settings = {};
    this.editor = undefined;
    this.inputAnswer = undefined;
    this.inputOptions = [];
    this.commands = new Map();
    this.messages = [];
    this.opened = [];
    this.shown = [];
    this.external = [];
    this.clipboard = '';
    this.configListeners = [];
  },
};
stub.reset();

const disposable = () => ({ dispose() {} });

export const commands = {
  registerCommand(id, callback) {
    if (stub.commands.has(id)) throw new Error(`command ${id} registered twice`);
    stub.commands.set(id, callback);
    return disposable();
  },
};

const message = (level) => async (text) => {
  stub.messages.push({ level, text });
  return undefined;
};

export const window = {
  get activeTextEditor() {
    return stub.editor;
  },
  showErrorMessage: message('error'),
  showWarningMessage: message('warning'),
  showInformationMessage: message('info'),
  async showInputBox(options) {
    stub.inputOptions.push(options);
    return stub.inputAnswer;
  },
  async showTextDocument(document, options) {
    stub.shown.push({ document, options });
    return {};
  },
};

export const workspace = {
  getConfiguration(section) {
    return { get: (key, fallback) => stub.settings[`${section}.${key}`] ?? fallback };
  },
  async openTextDocument(options) {
    const document = { getText: () => options.content, languageId: options.language };
    stub.opened.push(document);
    return document;
  },
  onDidChangeConfiguration(listener) {
    stub.configListeners.push(listener);
    return disposable();
  },
};

export const env = {
  language: 'en',
  clipboard: {
    async writeText(text) {
      stub.clipboard = text;
    },
  },
  async openExternal(target) {
    stub.external.push(target);
    return true;
  },
};

export class Uri {
  constructor(scheme, fsPath) {
    this.scheme = scheme;
    this.fsPath = fsPath;
  }
  static file(path) {
    return new Uri('file', path);
  }
  toString() {
    return `${this.scheme}://${this.fsPath}`;
  }
}

// A document of the stack language, as an editor shows it.
export function programDocument(uri, text, { dirty = false } = {}) {
  const document = {
    uri,
    languageId: 'skladar',
    isDirty: dirty,
    saved: 0,
    getText: () => text,
    async save() {
      document.saved++;
      document.isDirty = false;
      return true;
    },
  };
  return document;
}
