{ hexdump: shows files byte by byte, sixteen to a line.

      hexdump FILE...

  Each line gives the offset of its first byte, the bytes in hexadecimal
  and, at its end, those that are printable as characters (the others as
  dots).  A file that cannot be opened is reported and skipped; the exit
  code is then 2.

  Shows untyped files: RESET with records of one byte, BLOCKREAD with a
  count that stops at the end of the file, FILESIZE, and $I- with
  IORESULT to report a missing file instead of ending the program. }
program HexDump;
uses Dos;

const
  Digits: array [0..15] of char = ('0', '1', '2', '3', '4', '5', '6', '7',
                                   '8', '9', 'A', 'B', 'C', 'D', 'E', 'F');

var
  buf: array [0..4095] of char;
  name: string;
  i, code: integer;
  failed: boolean;

procedure Hex(value, places: integer);
var k: integer;
begin
  for k := places - 1 downto 0 do write(Digits[(value shr (k * 4)) and 15])
end;

{ One line: count bytes of buf from start, at file offset at. }
procedure DumpLine(at, start, count: integer);
var k: integer; c: char;
begin
  Hex(at, 8); write(' ');
  for k := 0 to 15 do begin
    if k = 8 then write(' ');
    if k < count then begin write(' '); Hex(ord(buf[start + k]), 2) end
    else write('   ')
  end;
  write('  |');
  for k := 0 to count - 1 do begin
    c := buf[start + k];
    if (c < ' ') or (c > '~') then c := '.';
    write(c)
  end;
  writeln('|')
end;

procedure Dump(const fileName: string);
var f: file; n, k, at, size: integer;
begin
  assign(f, fileName);
  {$I-}
  reset(f, 1);
  {$I+}
  code := IORESULT;
  if code <> 0 then begin
    writeln('hexdump: cannot open ', fileName, ' (error ', code, ')');
    failed := true;
    exit
  end;
  size := FILESIZE(f);
  writeln(fileName, ': ', size, ' bytes');
  at := 0;
  repeat
    blockread(f, buf, SIZEOF(buf), n);
    k := 0;
    while k < n do begin
      if n - k < 16 then DumpLine(at, k, n - k) else DumpLine(at, k, 16);
      k := k + 16;
      at := at + 16
    end
  until n < SIZEOF(buf);
  close(f)
end;

begin
  failed := false;
  if ParamCount = 0 then begin
    writeln('usage: hexdump FILE...');
    halt(1)
  end;
  for i := 1 to ParamCount do begin
    ParamStr(i, name);
    Dump(name)
  end;
  if failed then halt(2)
end.
