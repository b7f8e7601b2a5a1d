{ Snake: steer with the arrow keys, eat the stars, do not hit the walls or
  yourself.  Each star is worth 10 points and makes the snake longer and a
  little faster.  Esc ends the game.

      snake          a new field every time (seeded from the clock)
      snake 42       the same field for the same number

  Shows the Crt module (colours, cursor, keyboard, Delay, Sound), Math's
  random numbers, and Dos and Strings for the command line. }
program Snake;
uses Crt, Dos, Math, Strings;

const
  FieldX = 21;            { screen column and row of the field's top left cell }
  FieldY = 4;
  W = 38;                 { cells inside the walls }
  H = 18;
  Cells = 684;            { W * H: the longest snake }

var
  bodyX, bodyY: array [0..683] of integer;   { a ring: tail .. head }
  used: array [0..37, 0..17] of boolean;
  head, tail, grow, dx, dy, foodX, foodY, score, speed, seed, code, i, j: integer;
  over, quit: boolean;
  key: char;
  arg: string;

{ One cell of the field, in a colour. }
procedure Put(x, y: integer; c: char; color: integer);
begin
  GotoXY(FieldX + x, FieldY + y);
  TextColor(color);
  write(c)
end;

procedure DrawWalls;
var i: integer;
begin
  TextBackground(Black);
  ClrScr;
  TextColor(LightBlue);
  GotoXY(FieldX - 1, FieldY - 1);
  write(#201);
  for i := 1 to W do write(#205);
  write(#187);
  for i := 0 to H - 1 do begin
    GotoXY(FieldX - 1, FieldY + i); write(#186);
    GotoXY(FieldX + W, FieldY + i); write(#186)
  end;
  GotoXY(FieldX - 1, FieldY + H);
  write(#200);
  for i := 1 to W do write(#205);
  write(#188);
  TextColor(LightGray);
  GotoXY(FieldX, FieldY + H + 2);
  write('Arrow keys steer, Esc ends the game.')
end;

procedure ShowScore;
begin
  GotoXY(FieldX, 2);
  TextColor(Yellow);
  write('SCORE ', score:5, '    LENGTH ', (head - tail + Cells) mod Cells + 1:4)
end;

{ A star on a free cell. }
procedure PlaceFood;
begin
  repeat
    foodX := Random(W);
    foodY := Random(H)
  until not used[foodX, foodY];
  Put(foodX, foodY, '*', LightRed)
end;

{ The snake grows by one cell at (x, y). }
procedure AddHead(x, y: integer);
begin
  head := (head + 1) mod Cells;
  bodyX[head] := x;
  bodyY[head] := y;
  used[x, y] := true;
  Put(x, y, #219, LightGreen)
end;

procedure DropTail;
begin
  used[bodyX[tail], bodyY[tail]] := false;
  Put(bodyX[tail], bodyY[tail], ' ', Black);
  tail := (tail + 1) mod Cells
end;

{ Arrow keys turn (never straight back); Esc quits; other keys are ignored. }
procedure ReadKeys;
var k: char;
begin
  if KeyPressed then begin
    k := ReadKey;
    if k = #27 then quit := true
    else if k = #0 then begin
      k := ReadKey;
      if (k = #72) and (dy = 0) then begin dx := 0; dy := -1 end
      else if (k = #80) and (dy = 0) then begin dx := 0; dy := 1 end
      else if (k = #75) and (dx = 0) then begin dx := -1; dy := 0 end
      else if (k = #77) and (dx = 0) then begin dx := 1; dy := 0 end
    end
  end
end;

procedure Step;
var x, y: integer;
begin
  x := bodyX[head] + dx;
  y := bodyY[head] + dy;
  if (x < 0) or (x >= W) or (y < 0) or (y >= H) then over := true
  else if used[x, y] and not ((x = bodyX[tail]) and (y = bodyY[tail]) and (grow = 0)) then over := true
  else begin
    if grow > 0 then dec(grow) else DropTail;
    AddHead(x, y);
    if (x = foodX) and (y = foodY) then begin
      score := score + 10;
      grow := grow + 3;
      if speed > 40 then speed := speed - 10;
      Sound(880); Delay(30); NoSound;
      PlaceFood
    end
  end
end;

begin
  if ParamCount > 1 then begin
    writeln('usage: snake [seed]');
    halt(2)
  end;
  if ParamCount = 1 then begin
    ParamStr(1, arg);
    Val(arg, seed, code);
    if code <> 0 then begin
      writeln('snake: the seed must be a whole number, not ', arg);
      halt(2)
    end;
    SetRandSeed(seed)
  end
  else Randomize;

  for i := 0 to W - 1 do
    for j := 0 to H - 1 do used[i, j] := false;
  CursorOff;
  DrawWalls;
  head := Cells - 1; tail := 0;
  for i := 0 to 3 do AddHead(W div 2 - 3 + i, H div 2);
  dx := 1; dy := 0; grow := 0; score := 0; speed := 150;
  over := false; quit := false;
  PlaceFood;
  ShowScore;
  repeat
    ReadKeys;
    if not quit then Step;
    ShowScore;
    Delay(speed)
  until over or quit;

  GotoXY(FieldX + W div 2 - 7, FieldY + H div 2 - 1);
  TextBackground(Red); TextColor(White);
  write('   GAME OVER   ');
  GotoXY(FieldX + W div 2 - 7, FieldY + H div 2 + 1);
  write(' press any key ');
  Sound(220); Delay(300); NoSound;
  key := ReadKey;
  NormVideo;
  CursorOn;
  GotoXY(FieldX, FieldY + H + 2);
  ClrEol;
  write('Your score: ', score, '. Thanks for playing!');
  GotoXY(1, 25)
end.
