program HaltAny13;
const Which = 13;
{$I halt_any.inc}
