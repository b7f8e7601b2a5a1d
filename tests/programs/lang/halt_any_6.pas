program HaltAny6;
const Which = 6;
{$I halt_any.inc}
