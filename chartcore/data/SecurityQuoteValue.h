#pragma once
// One realtime quote field of a security as the charts read it: the price
// panes' base prices, the volume colours and the value-axis texts.

class CSecurities;

// Field 11..66 of the security's realtime record; 0 for any other field or
// without a security. The previous close (12) of a security that has none
// yet (no realtime record, or not received) is the close of its last stored
// day bar, 0 when it has none either.
float GetSecurityQuoteValue(int field, CSecurities* security);
