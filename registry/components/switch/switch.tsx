/*
 * Generated from the switch's contract (contract.json). Do not edit by hand: change the
 * contract and generate again.
 *
 * A typed props surface over the headless Switch of @tessaril-ui/react and the switch
 * recipe.
 */
import {
  Switch as HeadlessSwitch,
  type SwitchProps as HeadlessSwitchProps,
} from "@tessaril-ui/react";

import { switchRecipe } from "./switch.recipe";

/**
 * An on/off toggle — an immediate binary action, not a form selection.
 *
 * @see https://tessaril.dev/docs/components/switch
 */
export type SwitchProps = HeadlessSwitchProps;

export function Switch({ className, ...props }: SwitchProps) {
  return (
    <HeadlessSwitch.Root
      {...props}
      className={[switchRecipe(), className].filter(Boolean).join(" ")}
    >
      <HeadlessSwitch.Thumb className="tessaril-switch__thumb" />
    </HeadlessSwitch.Root>
  );
}
