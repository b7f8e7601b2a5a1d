{ The file routines' names and FILE are the program's to declare. }
PROGRAM N;
VAR file, seek: INTEGER;
PROCEDURE Erase(n: INTEGER); BEGIN WRITELN(n) END;
BEGIN file := 1; seek := 2; Erase(file + seek) END.
