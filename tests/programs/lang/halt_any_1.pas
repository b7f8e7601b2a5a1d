program HaltAny1;
const Which = 1;
{$I halt_any.inc}
