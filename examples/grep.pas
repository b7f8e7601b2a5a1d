{ grep: prints the lines of text files that contain a pattern.

      grep [-i] [-n] [-c] PATTERN FILE...

      -i   upper and lower case match each other
      -n   each line with its number
      -c   only the number of matching lines of each file

  FILE may hold the wildcards * and ? (DOS does not expand them, so the
  program does).  With several files each line starts with its file's
  name.  The exit code is 0 when some line matched, 1 when none did, and 2
  after an error, as scripts expect of grep.  Lines are read up to 80
  characters; the rest of a longer line is not searched.

  Shows the Dos module (the command line, file searches, FileExists) and
  Strings (Pos, StrUpper, IntToStr). }
program Grep;
uses Dos, Strings;

var
  pattern, arg: string;
  ignoreCase, numbers, countOnly, several, failed: boolean;
  first, i, matched: integer;

procedure Fail(const what, name: string);
begin
  writeln('grep: ', what, name);
  failed := true
end;

procedure Usage;
begin
  writeln('usage: grep [-i] [-n] [-c] PATTERN FILE...');
  halt(2)
end;

{ Searches one file; NAME exists. }
procedure SearchFile(const name: string);
var f: text; line, probe: string; n, hits: integer;
begin
  assign(f, name);
  reset(f);
  n := 0; hits := 0;
  while not eof(f) do begin
    readln(f, line);
    inc(n);
    probe := line;
    if ignoreCase then StrUpper(probe);
    if Pos(pattern, probe) >= 0 then begin
      inc(hits);
      if not countOnly then begin
        if several then write(name, ':');
        if numbers then write(n, ':');
        writeln(line)
      end
    end
  end;
  close(f);
  if countOnly then begin
    if several then write(name, ':');
    writeln(hits)
  end;
  matched := matched + hits
end;

{ A name with wildcards stands for the files that match it, each with
  the directory part of the pattern in front. }
procedure SearchArgument(const arg: string);
var sr: SearchRec; dir, name: string; k, cut: integer;
begin
  if (Pos('*', arg) < 0) and (Pos('?', arg) < 0) then begin
    if FileExists(arg) then SearchFile(arg)
    else if DirectoryExists(arg) then Fail('is a directory: ', arg)
    else Fail('no such file: ', arg)
  end
  else begin
    cut := 0;
    for k := 0 to Length(arg) - 1 do
      if (arg[k] = '\') or (arg[k] = ':') then cut := k + 1;
    Copy(arg, 0, cut, dir);
    if FindFirst(arg, 0, sr) <> 0 then Fail('no files match ', arg)
    else
      repeat
        name := dir;
        StrCat(name, sr.Name);
        SearchFile(name)
      until FindNext(sr) <> 0
  end
end;

begin
  ignoreCase := false; numbers := false; countOnly := false;
  failed := false; matched := 0;
  first := 1;
  ParamStr(1, arg);
  while (first <= ParamCount) and (arg[0] = '-') and (arg[1] <> #0) do begin
    StrLower(arg);
    if StrComp(arg, '-i') = 0 then ignoreCase := true
    else if StrComp(arg, '-n') = 0 then numbers := true
    else if StrComp(arg, '-c') = 0 then countOnly := true
    else begin
      writeln('grep: unknown option ', arg);
      Usage
    end;
    inc(first);
    ParamStr(first, arg)
  end;
  if ParamCount < first + 1 then Usage;
  ParamStr(first, pattern);
  if ignoreCase then StrUpper(pattern);
  { File names go in front of the lines when there can be several files. }
  several := ParamCount > first + 1;
  ParamStr(first + 1, arg);
  if (Pos('*', arg) >= 0) or (Pos('?', arg) >= 0) then several := true;
  for i := first + 1 to ParamCount do begin
    ParamStr(i, arg);
    SearchArgument(arg)
  end;
  if failed then halt(2);
  if matched = 0 then halt(1)
end.
