program HaltAny5;
const Which = 5;
{$I halt_any.inc}
