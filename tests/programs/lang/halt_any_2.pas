program HaltAny2;
const Which = 2;
{$I halt_any.inc}
