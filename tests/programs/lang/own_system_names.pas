{ The system unit's public names are the program's to declare again, as a
  unit's are: WRITE, READ and NEW still reach the unit's own routines. }
program own_system_names;
var
  writeint, writech: integer;
  getmem: char;
  q: ^integer;
  f: text;

function memavail: integer;
begin memavail := 42 end;

procedure assign(x: integer);
begin writeln('own assign ', x) end;

begin
  writeint := 5; writech := 6; getmem := 'g';
  writeln(writeint, ' ', writech, ' ', getmem, ' ', memavail, ' ', 1.5, ' ', true);
  assign(7);
  new(q); q^ := 8; writeln(q^); dispose(q);
  readln(writeint);
  writeln(writeint)
end.
