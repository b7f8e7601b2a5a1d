PROGRAM Adventure;
(* A very small text adventure: four rooms, a lamp, a key and a door.
   Commands: LOOK, N, S, E, W, TAKE thing, DROP thing, OPEN DOOR,
   INVENTORY, QUIT.  It reads its commands from standard input:
     dosrun adventure.exe            (type the commands)
     dosrun adventure.exe < walk.txt *)
{$B-}
CONST
  Title = 'The Cellar';
  Rooms = 4;
  Nowhere = 0;
  Carried = -1;
TYPE
  Name = STRING[12];
  Line = STRING[60];
VAR
  RoomName: ARRAY [1..Rooms] OF Name =
    ('Stairs', 'Cellar', 'Wine store', 'Garden');
  RoomText: ARRAY [1..Rooms] OF Line =
    ('Stone steps lead up into the dark.',
     'Damp walls, and a heavy door to the east.',
     'Racks of dusty bottles line the walls.',
     'Daylight! You are out.');
  { The room reached going north, south, east and west; 0 for a wall. }
  Exits: ARRAY [1..Rooms, 1..4] OF SHORTINT =
    ((0, 2, 0, 0), (1, 0, 4, 3), (0, 0, 2, 0), (0, 0, 0, 2));
  ThingName: ARRAY [1..2] OF Name = ('lamp', 'key');
  ThingAt: ARRAY [1..2] OF INTEGER = (1, 3);
  here, moves, i: INTEGER;
  doorOpen, done: BOOLEAN;
  command, verb, noun: STRING;

{ The word of s that starts at position p (0 is the first character), in
  lower case; p moves past it and the blanks after it. }
FUNCTION NextWord(CONST s: STRING; VAR p: INTEGER): STRING;
BEGIN
  RESULT := '';
  WHILE (p <= 80) AND (s[p] = ' ') DO INC(p);
  WHILE (p <= 80) AND (s[p] <> ' ') AND (s[p] <> #0) DO BEGIN
    IF (s[p] >= 'A') AND (s[p] <= 'Z') THEN RESULT := RESULT + CHR(ORD(s[p]) + 32)
    ELSE RESULT := RESULT + s[p];
    INC(p)
  END;
  WHILE (p <= 80) AND (s[p] = ' ') DO INC(p)
END;

FUNCTION Capital(CONST s: STRING): STRING;
BEGIN
  RESULT := s;
  IF RESULT <> '' THEN RESULT[0] := UPCASE(RESULT[0])
END;

{ Says what the room holds; the count of things, for those who ask. }
FUNCTION Describe: INTEGER;
VAR t, n: INTEGER;
BEGIN
  WriteLn('-- ' + RoomName[here] + ' --');
  IF (here = 2) AND doorOpen THEN WriteLn('Damp walls, and an open door to the east.')
  ELSE WriteLn(RoomText[here]);
  n := 0;
  FOR t := LOW(ThingAt) TO HIGH(ThingAt) DO
    IF ThingAt[t] = here THEN BEGIN
      WriteLn('There is a ' + ThingName[t] + ' here.');
      INC(n)
    END;
  Describe := n
END;

FUNCTION ThingCalled(CONST s: STRING): INTEGER;
VAR t: INTEGER;
BEGIN
  ThingCalled := 0;
  FOR t := 1 TO 2 DO IF ThingName[t] = s THEN ThingCalled := t
END;

PROCEDURE Go(direction: INTEGER);
VAR target: INTEGER;
BEGIN
  target := Exits[here, direction];
  IF target = Nowhere THEN WriteLn('You cannot go that way.')
  ELSE IF (here = 2) AND (target = 4) AND NOT doorOpen THEN WriteLn('The door is shut.')
  ELSE IF (target = 3) AND (ThingAt[1] <> Carried) THEN WriteLn('It is too dark to go in there.')
  ELSE BEGIN
    here := target;
    INC(moves);
    Describe;
    done := here = 4
  END
END;

PROCEDURE Take(CONST what: STRING);
VAR t: INTEGER;
BEGIN
  t := ThingCalled(what);
  IF (t <> 0) AND (ThingAt[t] = here) THEN BEGIN
    ThingAt[t] := Carried;
    WriteLn(Capital(what) + ': taken.')
  END ELSE
    WriteLn('There is no ' + what + ' here.')
END;

PROCEDURE Drop(CONST what: STRING);
VAR t: INTEGER;
BEGIN
  t := ThingCalled(what);
  IF (t <> 0) AND (ThingAt[t] = Carried) THEN BEGIN
    ThingAt[t] := here;
    WriteLn(Capital(what) + ': dropped.')
  END ELSE
    WriteLn('You have no ' + what + '.')
END;

BEGIN
  WriteLn(Title);
  WriteLn('Type LOOK, N, S, E, W, TAKE, DROP, OPEN DOOR, INVENTORY or QUIT.');
  here := 1;
  moves := 0;
  doorOpen := FALSE;
  done := FALSE;
  Describe;
  REPEAT
    Write('> ');
    IF EOF(INPUT) THEN BEGIN
      WriteLn;
      verb := 'quit'
    END ELSE BEGIN
      ReadLn(command);
      i := 0;
      verb := NextWord(command, i);
      noun := NextWord(command, i)
    END;
    IF (verb = 'n') OR (verb = 'north') THEN Go(1)
    ELSE IF (verb = 's') OR (verb = 'south') THEN Go(2)
    ELSE IF (verb = 'e') OR (verb = 'east') THEN Go(3)
    ELSE IF (verb = 'w') OR (verb = 'west') THEN Go(4)
    ELSE IF verb = 'look' THEN Describe
    ELSE IF verb = 'take' THEN Take(noun)
    ELSE IF verb = 'drop' THEN Drop(noun)
    ELSE IF (verb = 'open') AND (noun = 'door') THEN BEGIN
      IF here <> 2 THEN WriteLn('There is no door here.')
      ELSE IF ThingAt[2] <> Carried THEN WriteLn('It is locked.')
      ELSE BEGIN
        doorOpen := TRUE;
        WriteLn('The key turns. The door swings open.')
      END
    END
    ELSE IF (verb = 'i') OR (verb = 'inventory') THEN BEGIN
      Write('You carry:');
      FOR i := 1 TO 2 DO IF ThingAt[i] = Carried THEN Write(' ' + ThingName[i]);
      WriteLn
    END
    ELSE IF verb = 'quit' THEN done := TRUE
    ELSE IF verb <> '' THEN WriteLn('I do not know how to ' + verb + '.')
  UNTIL done;
  IF here = 4 THEN WriteLn('You escaped in ', moves, ' moves.')
  ELSE WriteLn('Bye.')
END.
