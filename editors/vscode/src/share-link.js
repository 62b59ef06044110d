// SPDX-License-Identifier: MIT
// The playground's share link for a program: the page's own fragment format, from its module.
import { pathToFileURL } from 'node:url';
import { shareFragment } from '../../../web/playground/src/share.js';
import { cp1250 } from './cp1250.js';

// The file: link of the page at pagePath that opens on the program text and the stack field's
// text: both in the tool's code page, as the page's own share links carry them.
export function playgroundLink(pagePath, programText, stackText) {
  const page = pathToFileURL(pagePath).href;
  return page + shareFragment(cp1250.encode(programText), cp1250.encode(stackText), false);
}
