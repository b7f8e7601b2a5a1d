program HaltAny8;
const Which = 8;
{$I halt_any.inc}
