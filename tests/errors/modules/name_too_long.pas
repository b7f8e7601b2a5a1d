PROGRAM P;
USES Strings, NoSuchModule;
BEGIN END.
