// The share link: the source (and the input, if any), deflated and in
// base64url, the options and the arguments, all in the URL's fragment, so
// that nothing leaves the browser.
import { deflateSync, inflateSync, strToU8, strFromU8 } from 'fflate';

function toBase64Url(bytes) {
  let s = '';
  for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(s).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

function fromBase64Url(text) {
  const s = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
  const bytes = new Uint8Array(s.length);
  for (let i = 0; i < s.length; i++) bytes[i] = s.charCodeAt(i);
  return bytes;
}

export function encodeShare({ source, optimize, checks, args = '', input = '' }) {
  const params = new URLSearchParams();
  params.set('src', toBase64Url(deflateSync(strToU8(source), { level: 9 })));
  if (optimize) params.set('O', '1');
  if (checks) params.set('C', '1');
  if (args) params.set('args', args);
  if (input) params.set('in', toBase64Url(deflateSync(strToU8(input), { level: 9 })));
  return '#' + params.toString();
}

// null when the fragment carries no program (or a damaged one).
export function decodeShare(hash) {
  const params = new URLSearchParams(hash.replace(/^#/, ''));
  const src = params.get('src');
  if (!src) return null;
  try {
    const input = params.get('in');
    return {
      source: strFromU8(inflateSync(fromBase64Url(src))),
      optimize: params.get('O') === '1', checks: params.get('C') === '1',
      args: params.get('args') || '',
      input: input ? strFromU8(inflateSync(fromBase64Url(input))) : '',
    };
  } catch {
    return null;
  }
}
