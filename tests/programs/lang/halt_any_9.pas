program HaltAny9;
const Which = 9;
{$I halt_any.inc}
