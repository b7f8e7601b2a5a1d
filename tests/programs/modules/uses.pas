program UsesClause;
{ Module names in any case, one named twice; the strings.pas and math.pas
  beside this program are programs of their own and must not stand in for
  the modules, which come only from the compiler's directory. }
uses strings, MATH,
  Strings;
CONST
  Uses = 3;             { elsewhere USES is an ordinary identifier }
VAR
  S: STRING;

PROCEDURE Show(USES: INTEGER);
BEGIN IntToStr(USES * Max(3, 2), S); WRITELN(S, ' ', Length(S)) END;

BEGIN
  Show(14 * Uses DIV 3)
END.
