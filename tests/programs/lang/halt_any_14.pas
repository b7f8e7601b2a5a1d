program HaltAny14;
const Which = 14;
{$I halt_any.inc}
