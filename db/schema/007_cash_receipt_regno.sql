-- Two terminals on one store server never share an FDIK cash-receipt
-- number: the issue and the cancel of one receipt carry the same REGNO.
CREATE UNIQUE INDEX UX_HCASHRECPAPPR_REGNO ON HCASHRECPAPPR (REGNO, APPRGB);
