program HaltAny3;
const Which = 3;
{$I halt_any.inc}
