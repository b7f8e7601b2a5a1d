{ A module of module_checks: its RESET ends the program on failure even
  when the program that uses it has switched to $I- before its USES. }
PROCEDURE OpenData(VAR f: FILE);
BEGIN
  ASSIGN(f, 'MISSING.DAT');
  RESET(f, 1)
END;
