-- A card number of any length keeps at most its first eight and its last
-- four digits ("62123456*******4567" for 19 digits): the program's own code
-- masks what the earlier step left in the same step (MaskStoredCardNumbers),
-- with the rule its writers use; the same-day card check masks the card it
-- is given by that rule.
CREATE OR REPLACE FUNCTION sp_CARDCHECK_v2(p_comp VARCHAR, p_gmz VARCHAR, p_mjdt VARCHAR, p_posno VARCHAR, p_data VARCHAR)
  RETURNS VARCHAR AS $$
DECLARE
  v_card VARCHAR := split_part(trim(COALESCE(p_data, '')), '=', 1);
  v_tail INTEGER := LEAST(4, GREATEST(0, length(v_card) - 12));
  v_masked VARCHAR := NULL;
BEGIN
  IF length(v_card) = 0 THEN
    RETURN '0';
  END IF;
  IF length(v_card) > 12 THEN
    v_masked := left(v_card, 8) || repeat('*', GREATEST(4, length(v_card) - 8 - v_tail))
                || right(v_card, v_tail);
  END IF;
  IF EXISTS (SELECT 1 FROM W_VAN
              WHERE COMPNO = p_comp AND GMZNO = p_gmz AND MJDT = p_mjdt AND POSNO = p_posno
                AND (split_part(trim(TRKDATA), '=', 1) = v_card
                     OR split_part(trim(TRKDATA), '=', 1) = v_masked)
                AND COALESCE(CANGB, '0') <> '1' AND TRS <> 'CD') THEN
    RETURN '1';
  END IF;
  RETURN '0';
END $$ LANGUAGE plpgsql;
