// Code page 437, the DOS screen's characters: the glyph of every byte (the
// control codes as symbols, the upper half as accented letters, box lines
// and shades), text read as such (tabs and line ends kept), and text
// written back as bytes.
const low = '\u0020☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼';
const high = 'ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐' +
  '└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00a0';

function glyph(b) {
  return b < 32 ? low[b] : b < 127 ? String.fromCharCode(b) : b === 127 ? '⌂' : high[b - 128];
}

// The screen: every byte as its glyph.
export function cp437(bytes) {
  let s = '';
  for (const b of bytes) s += glyph(b);
  return s;
}

// A text file or stream: tabs, line feeds and carriage returns stay what
// they are.
export function cp437Text(bytes) {
  let s = '';
  for (const b of bytes) s += b === 9 || b === 10 || b === 13 ? String.fromCharCode(b) : glyph(b);
  return s;
}

const byGlyph = new Map();
for (let b = 255; b >= 1; b--) if (b !== 32) byGlyph.set(glyph(b), b);

// Text as bytes: ASCII as it is, a character that code page 437 shows as
// its byte, anything else as '?'.
export function toCp437(text) {
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; i++) {
    const c = text.charCodeAt(i);
    bytes[i] = c < 128 ? c : byGlyph.get(text[i]) ?? 63;
  }
  return bytes;
}
