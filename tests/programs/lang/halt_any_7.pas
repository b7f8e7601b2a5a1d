program HaltAny7;
const Which = 7;
{$I halt_any.inc}
