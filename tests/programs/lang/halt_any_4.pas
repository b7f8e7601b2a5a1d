program HaltAny4;
const Which = 4;
{$I halt_any.inc}
