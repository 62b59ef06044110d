// SPDX-License-Identifier: MIT
// The tool's code page, Windows-1250, for the editor's text: the playground's codec over the
// platform's decoder, which maps the five bytes the code page leaves undefined to the characters of
// the same number, as the tool's table does.
import { cp1250Codec } from '../../../web/playground/src/text-codec.js';

const decoder = new TextDecoder('windows-1250');

export const cp1250 = cp1250Codec((bytes) => decoder.decode(bytes));
