// The glyphs of code page 437, as the DOS screen shows each byte: the
// control codes as symbols, the upper half as accented letters, box
// lines and shades.
const low = '\u0020☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼';
const high = 'ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐' +
  '└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00a0';

export function cp437(bytes) {
  let s = '';
  for (const b of bytes) s += b < 32 ? low[b] : b < 127 ? String.fromCharCode(b) : b === 127 ? '⌂' : high[b - 128];
  return s;
}
