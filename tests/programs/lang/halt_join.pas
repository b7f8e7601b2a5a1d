PROGRAM HaltJoin;
{ HALT reads its argument ahead: a character literal that begins a join,
  or stands for a STRING, is still seen for what it is. }
USES Strings;
BEGIN
  WriteLn(Length('a'), ' ', Length('b' + 'cd'));
  HALT(Length('a') + Length('b' + 'cd') * 10)
END.
