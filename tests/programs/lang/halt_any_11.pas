program HaltAny11;
const Which = 11;
{$I halt_any.inc}
