program HaltAny10;
const Which = 10;
{$I halt_any.inc}
