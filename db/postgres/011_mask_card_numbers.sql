-- Card numbers are kept masked: digits 9-12 hidden, nothing after the
-- number ("94101234****9012"), as the program writes them. The approvals'
-- tracks lose what follows the number (expiry, a name), then the number its
-- middle; a cash receipt's number is masked where it is a card's (longer
-- than any phone, business or resident number), the others stay whole, as
-- their cancel sends them again. Numbers kept masked already stay as they are.
UPDATE W_VAN SET TRKDATA = split_part(TRKDATA, '=', 1)
 WHERE TRKDATA LIKE '%=%';
UPDATE W_VAN SET TRKDATA = split_part(TRKDATA, '^', 1)
 WHERE TRKDATA LIKE '%^%';
UPDATE W_VAN SET TRKDATA = ltrim(replace(replace(trim(TRKDATA), ' ', ''), '-', ''), ';%Bb?')
 WHERE TRKDATA <> '';
UPDATE W_VAN SET TRKDATA = substr(TRKDATA, 1, 8) || '****' || substr(TRKDATA, 13, 7)
 WHERE TRKDATA <> '' AND TRKDATA NOT LIKE '%****%';

UPDATE W_CASHR SET TRACKII = replace(replace(trim(TRACKII), ' ', ''), '-', '')
 WHERE length(replace(replace(trim(TRACKII), ' ', ''), '-', '')) > 14;
UPDATE W_CASHR SET TRACKII = substr(TRACKII, 1, 8) || '****' || substr(TRACKII, 13, 7)
 WHERE length(replace(replace(trim(TRACKII), ' ', ''), '-', '')) > 14
   AND TRACKII NOT LIKE '%****%';
UPDATE W_CASHR SET CARDNO = replace(replace(trim(CARDNO), ' ', ''), '-', '')
 WHERE length(replace(replace(trim(CARDNO), ' ', ''), '-', '')) > 14;
UPDATE W_CASHR SET CARDNO = substr(CARDNO, 1, 8) || '****' || substr(CARDNO, 13, 7)
 WHERE length(replace(replace(trim(CARDNO), ' ', ''), '-', '')) > 14
   AND CARDNO NOT LIKE '%****%';

UPDATE HCASHRECPAPPR SET TRACKII = replace(replace(trim(TRACKII), ' ', ''), '-', '')
 WHERE length(replace(replace(trim(TRACKII), ' ', ''), '-', '')) > 14;
UPDATE HCASHRECPAPPR SET TRACKII = substr(TRACKII, 1, 8) || '****' || substr(TRACKII, 13, 7)
 WHERE length(replace(replace(trim(TRACKII), ' ', ''), '-', '')) > 14
   AND TRACKII NOT LIKE '%****%';
UPDATE HCASHRECPAPPR SET CARDNO = replace(replace(trim(CARDNO), ' ', ''), '-', '')
 WHERE length(replace(replace(trim(CARDNO), ' ', ''), '-', '')) > 14;
UPDATE HCASHRECPAPPR SET CARDNO = substr(CARDNO, 1, 8) || '****' || substr(CARDNO, 13, 7)
 WHERE length(replace(replace(trim(CARDNO), ' ', ''), '-', '')) > 14
   AND CARDNO NOT LIKE '%****%';
