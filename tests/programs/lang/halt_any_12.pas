program HaltAny12;
const Which = 12;
{$I halt_any.inc}
